// Request URL -> path -> resolution -> content type, over any bytes a page or
// the web view could hand in as a request URL, both as raw text and as the
// web view layer hands it over (rewritten by the host's own function).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/asset_key.h"
#include "assets/asset_table.h"
#include "assets/handler.h"
#include "assets/mime.h"
#include "assets/origin.h"
#include "assets/resolve.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/window_options.h"

namespace {

using namespace orvix::assets;

const CspSettings& fuzz_policy() {
  static const CspSettings csp{std::string("default-src 'self'; script-src https:"), false};
  return csp;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::string handed_over_origin = orvix::host::handed_over_application_origin(false);
  const std::string handed_over = orvix::host::rewrite_request_url(input, "http", kAssetScheme);
  const std::string_view path = request_path(handed_over, handed_over_origin);
  // The handler finds the same path in the rewritten URL as the page put
  // after its own origin (unless the page repeated that origin later on,
  // which the rewrite replaces too).
  constexpr std::string_view kPageOrigin = "http://velmora.localhost";
  if (input.starts_with(kPageOrigin) &&
      input.find("http://velmora.", 1) == std::string_view::npos) {
    check(path == request_path(input, kPageOrigin));
  }
  (void)asset_key(input);
  (void)choose_mime_type(input, input);

  // The embedded table holds the root page, so every request must resolve. The
  // boot page sniffs as HTML, but an ".svg" path is typed by its extension
  // before any sniffing.
  const orvix::Result<Asset> asset = resolve_asset(embedded_asset_table(), {}, path);
  const std::string_view expected_type =
      resolved_path(path).ends_with(".svg") ? "image/svg+xml" : "text/html";
  check(asset.ok() && asset->mime_type == expected_type);
  check(resolve_asset(embedded_asset_table(), fuzz_policy(), path).ok());

  static const ApplicationOriginHandler handler("null", embedded_asset_table(), {},
                                                handed_over_origin);
  orvix::HttpRequest request;
  request.url = handed_over;
  check(handler.handle(request).status == 200);
  return 0;
}
