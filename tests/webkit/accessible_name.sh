# shellcheck shell=bash
# Sourced by client_webkit.sh: the accessibility tree names the application
# "VelmoraAI", as screen readers announce it. This session alone runs with the
# accessibility bus (started on demand by the world's session bus).

echo "== session: the client in the accessibility tree"
unset NO_AT_BRIDGE GTK_A11Y
start_client "$exe"
export NO_AT_BRIDGE=1 GTK_A11Y=none
# The names of the applications the accessibility registry lists.
accessible_applications() {
  /usr/bin/python3 - <<'PY'
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    child = desktop.get_child_at_index(i)
    if child is not None:
        print(child.get_name())
PY
}
listed=
for _ in $(seq 60); do
  listed=$(accessible_applications 2>"$world/atspi.log")
  [ -n "$listed" ] && break
  sleep 0.5
done
check "the accessibility tree lists the application as VelmoraAI" "VelmoraAI" "$listed"
close_window
