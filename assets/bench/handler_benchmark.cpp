// One application-origin answer for "/" against a bare Brotli decompression of
// the same stored bytes: the handler's own work (URL, key, lookup, UTF-8 check,
// sniffing, headers) should stay small beside the decompression it must do.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <string>

#include "assets/asset_table.h"
#include "assets/handler.h"
#include "assets/origin.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/window_options.h"

namespace {

using namespace orvix::assets;

void BM_BareDecompression(benchmark::State& state) {
  const std::string_view stored = *embedded_asset_table().find("/index.html");
  std::string out(4096, '\0');
  for (auto _ : state) {
    size_t size = out.size();
    const BrotliDecoderResult result =
        BrotliDecoderDecompress(stored.size(), reinterpret_cast<const uint8_t*>(stored.data()),
                                &size, reinterpret_cast<uint8_t*>(out.data()));
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareDecompression);

void BM_HandlerRoot(benchmark::State& state) {
  // Bound and asked as in the client: the URL as the web view layer hands it
  // over, rewritten by the host's own function.
  const ApplicationOriginHandler handler("https://velmora.ai", embedded_asset_table(), {},
                                         orvix::host::handed_over_application_origin(false));
  orvix::HttpRequest request;
  request.url = orvix::host::rewrite_request_url("http://velmora.localhost/", "http", kAssetScheme);
  for (auto _ : state) {
    orvix::HttpResponse response = handler.handle(request);
    benchmark::DoNotOptimize(response.body.data());
  }
}
BENCHMARK(BM_HandlerRoot);

}  // namespace

BENCHMARK_MAIN();
