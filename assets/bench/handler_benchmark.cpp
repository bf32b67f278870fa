// One application-origin answer for "/" against a bare Brotli decompression of
// the same stored bytes: the handler's own work (URL, key, lookup, UTF-8 check,
// sniffing, headers) should stay small beside the decompression it must do.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <string>

#include "assets/asset_table.h"
#include "assets/handler.h"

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
  const ApplicationOriginHandler handler("https://velmora.ai", embedded_asset_table(), {}, false);
  orvix::HttpRequest request;
  request.url = "http://velmora.localhost/";
  for (auto _ : state) {
    orvix::HttpResponse response = handler.handle(request);
    benchmark::DoNotOptimize(response.body.data());
  }
}
BENCHMARK(BM_HandlerRoot);

}  // namespace

BENCHMARK_MAIN();
