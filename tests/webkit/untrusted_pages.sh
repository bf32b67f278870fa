# shellcheck shell=bash
# Sourced by client_webkit.sh inside its session of the real client: what a
# page or a site sends that the shell must not take at its word.
#   - download names no file system takes as they are: the file is kept under
#     a name the shell made from it (downloads-names.html);

# Suggested download names and the file each must end up as.
long_name=$(printf '文%.0s' $(seq 85)).txt # 255 bytes before ".txt"
download_cases=(
  "$long_name" "$(printf '文%.0s' $(seq 77)).txt"
  ".hidden-download.txt" "hidden-download.txt"
  '..\..\backslashes.txt' "backslashes.txt"
  # WebKit itself makes control characters "_".
  $'con\x01trol\x1b\x7f.txt' "con_trol__.txt"
)
query=$(python3 -c 'import sys, urllib.parse
print(urllib.parse.urlencode([("name", n) for n in sys.argv[1::2]]))' "${download_cases[@]}")
before=$(ls -A "$downloads" | sort)
site_go "/s/download-names.html?$query"
wait_report download-names
for ((i = 0; i < ${#download_cases[@]}; i += 2)); do
  suggested=${download_cases[i]} saved=${download_cases[i + 1]}
  for _ in $(seq 60); do [ -s "$downloads/$saved" ] && break; sleep 0.5; done
  check "a download suggested as $(printf %q "$suggested" | cut -c1-40) is saved as $(printf %q "$saved" | cut -c1-40)" \
    "fixture download $suggested" "$(cat "$downloads/$saved" 2>/dev/null)"
done
check "the downloads folder gained exactly those files, nothing hidden or elsewhere" \
  "$(for ((i = 1; i < ${#download_cases[@]}; i += 2)); do echo "${download_cases[i]}"; done | sort)" \
  "$(comm -13 <(echo "$before") <(ls -A "$downloads" | sort))"
