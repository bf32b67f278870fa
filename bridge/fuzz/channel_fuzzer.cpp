// Feeds arbitrary requests to the request channel of each platform form: the
// first line is the method, the second the URL as a page asked for it, which
// reaches the channel as that form's web view layer hands it over (the host's
// own function: rewritten in the Windows form, unchanged in the Linux form), then
// header lines ("Name: value") up to an empty line, then the body. Every
// answer must be well-formed and no request may be answered twice, and the
// command name and request URL the channel reads directly from the forms it
// expects must be the ones the full URL parser reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/text.h"
#include "base/url.h"
#include "bridge/channel.h"
#include "bridge/identifiers.h"
#include "bridge/tests/bridge_fixture.h"
#include "host/engine/custom_scheme.h"

namespace {

using namespace orvix;
using namespace orvix::bridge;

std::string_view next_line(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

HttpRequest to_request(const platform::PlatformForm& form, std::string_view text) {
  HttpRequest request;
  request.method = std::string(next_line(text));
  request.url = host::handed_over_url(form, next_line(text), false, kChannelScheme);
  while (!text.empty()) {
    const std::string_view line = next_line(text);
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    request.headers.append(line.substr(0, colon), value);
  }
  request.body = std::string(text);
  return request;
}

void check(bool condition) {
  if (!condition) std::abort();
}

// The key-mismatch line stays one line and never shows the key.
void check_error_line(std::string_view line) {
  // The page may send anything, the key included, as its own value; the
  // process's key itself must not appear in place of the expected value.
  check(line.starts_with(std::string(kInvokeKeyField) + " expected [withheld] but received "));
  check(line.find_first_of("\r\n") == std::string_view::npos);
}

// The command name as the full parser reads the URL.
void check_command_name(std::string_view url) {
  const Result<std::string> name = channel_command_name(url);
  const Result<Url> parsed = parse_url(url);
  check(name.ok() == parsed.ok());
  if (!parsed) return;
  std::string_view path = parsed->path;
  if (!path.empty()) path.remove_prefix(1);
  check(*name == repair_utf8(percent_decode_bytes(path)));
}

void run(const testing::BridgeFixture& fixture, std::string_view input) {
  const BridgeServices& services = fixture.services;
  const HttpRequest request = to_request(*services.platform, input);
  check_command_name(request.url);
  int answers = 0;
  handle_channel_request(services, WebviewRef{"main", "main"}, request, [&](HttpResponse r) {
    ++answers;
    check(r.status == 200 || r.status == 405 || r.status == 500);
    check(r.headers.get("Access-Control-Allow-Origin") == "*");
    check(r.headers.get("Access-Control-Expose-Headers") == kResponseStatusHeader);
    // Every dispatched answer is a refusal or a fetch failure in this program.
    if (r.status == 200 && request.method == "POST") {
      check(r.headers.get(kResponseStatusHeader) == "error");
    }
  });
  check(answers <= 1);
  // A request that parses carries the Origin header's URL as the parser
  // serialises it, however the channel read it.
  if (const auto parsed = parse_channel_request(request)) {
    const auto origin = parse_url(*request.headers.get("Origin"));
    check(origin.ok() && parsed->url == origin->serialize());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testing::BridgeFixture on_windows(check_error_line, platform::windows_form());
  static const testing::BridgeFixture on_linux(check_error_line, platform::linux_form());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  run(on_windows, input);
  run(on_linux, input);
  return 0;
}
