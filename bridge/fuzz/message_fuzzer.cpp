// Feeds arbitrary posted texts to the message path of each platform form: the
// first line is the sending document's URL, the rest the posted text. At most one script may
// come back, and it must be one of the two forms with its value intact.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/identifiers.h"
#include "bridge/message.h"
#include "bridge/tests/bridge_fixture.h"

namespace {

using namespace orvix;
using namespace orvix::bridge;

void check(bool condition) {
  if (!condition) std::abort();
}

bool has_raw_hazard(std::string_view s) {
  return s.find_first_of("<\r\n") != std::string_view::npos ||
         s.find("\xE2\x80\xA8") != std::string_view::npos ||
         s.find("\xE2\x80\xA9") != std::string_view::npos;
}

// "console.error(<JSON string>)" or "window.__VELMORA__.runCallback(<id>, <JSON>)".
void check_script(std::string_view script) {
  check(!has_raw_hazard(script));
  check(script.ends_with(")"));
  constexpr std::string_view kConsole = "console.error(";
  constexpr std::string_view kCallback = "window.__VELMORA__.runCallback(";
  std::string_view value;
  if (script.starts_with(kConsole)) {
    value = script.substr(kConsole.size(), script.size() - kConsole.size() - 1);
    const auto parsed = nlohmann::json::parse(value, nullptr, false);
    check(parsed.is_string());
    return;
  }
  check(script.starts_with(kCallback));
  value = script.substr(kCallback.size(), script.size() - kCallback.size() - 1);
  const size_t comma = value.find(", ");
  check(comma != std::string_view::npos);
  const auto parsed = nlohmann::json::parse(value.substr(comma + 2), nullptr, false);
  check(!parsed.is_discarded());
}

// The page may send anything, the key included, as its own value; the
// process's key itself must not appear in place of the expected value.
void check_error_line(std::string_view line) {
  check(line.starts_with(std::string(kInvokeKeyField) + " expected [withheld] but received "));
  check(line.find_first_of("\r\n") == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testing::BridgeFixture on_windows(check_error_line, platform::windows_form());
  static const testing::BridgeFixture on_linux(check_error_line, platform::linux_form());

  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view source = input.substr(0, newline);
  const std::string_view text =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  for (const testing::BridgeFixture* fixture : {&on_windows, &on_linux}) {
    int scripts = 0;
    handle_posted_message(fixture->services, WebviewRef{"main", "main"}, text, source,
                          [&](std::string script) {
                            ++scripts;
                            check_script(script);
                          });
    check(scripts <= 1);
  }
  return 0;
}
