// Request URL -> path -> resolution -> content type, over any bytes a page or
// the web view could hand in as a request URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/asset_key.h"
#include "assets/asset_table.h"
#include "assets/handler.h"
#include "assets/mime.h"
#include "assets/resolve.h"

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
  const std::string_view path = request_path(input, "http://velmora.localhost");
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

  static const ApplicationOriginHandler handler("null", embedded_asset_table(), {}, false);
  orvix::HttpRequest request;
  request.url = std::string(input);
  check(handler.handle(request).status == 200);
  return 0;
}
