// How much the request channel adds to the JSON parse it cannot avoid: one
// refused plug-in command through the whole handler (parse chain, key and
// permission check, refusal, HTTP answer) against a bare parse of its body.
// The request is the one the handler receives in the client: the engine's
// request rewritten and built by the web view layer's own functions
// ("ipc://localhost/..."). Prints the ratio of the two at the end of the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/channel.h"
#include "bridge/channel_data.h"
#include "bridge/identifiers.h"
#include "bridge/invoke_key.h"
#include "bridge/permissions.h"
#include "host/engine/custom_scheme.h"
#include "host/engine/scheme_exchange.h"

namespace {

using namespace orvix;
using namespace orvix::bridge;

// What the link interceptor sends for a "_blank" link on the remote site, as
// the engine reports it to the web view layer.
host::RawSchemeRequest engine_request(const std::string& key) {
  host::RawSchemeRequest r;
  r.method = "POST";
  r.url = "http://ipc.localhost/plugin%3Aopener%7Copen_url";
  r.headers = {{"Accept", "*/*"},
               {"Content-Type", "application/json"},
               {std::string(kCallbackHeader), "3735928559"},
               {std::string(kErrorHeader), "305419896"},
               {std::string(kInvokeKeyHeader), key},
               {"Origin", "https://velmora.ai"},
               {"Referer", "https://velmora.ai/apps/gallery"},
               {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36"}};
  r.body = R"({"url":"https://velmora.ai/apps/gallery/featured?ref=home&lang=en-US"})";
  return r;
}

// The engine's request as the channel's handler receives it: rewritten and
// built by the web view layer's own functions.
HttpRequest handed_over(host::RawSchemeRequest raw) {
  raw.url = host::rewrite_request_url(raw.url, host::scheme_protocol(false), kChannelScheme);
  auto built = host::build_scheme_request(std::move(raw));
  if (!built) {
    std::cerr << "the web view layer refused the benchmark's request: " << built.error() << "\n";
    std::exit(1);
  }
  return std::move(built).value();
}

HttpRequest opener_request(const std::string& key) { return handed_over(engine_request(key)); }

// The channel's services as the client sets them up for its main window.
struct Channel {
  Channel() {
    services.invoke_key = make_invoke_key();
    services.permissions = authority.get();
    services.channel_data = &queue;
    services.custom_schemes = {"velmora", "ipc"};
    services.platform = &platform::windows_form();
  }
  decltype(make_permission_authority()) authority = make_permission_authority();
  ChannelDataQueue queue;
  BridgeServices services;
  const WebviewRef webview{"main", "main"};
};

void BM_RefusedPluginCommand(benchmark::State& state) {
  const Channel channel;
  const HttpRequest request = opener_request(channel.services.invoke_key);
  for (auto _ : state) {
    auto answer = answer_channel_request(channel.services, channel.webview, request);
    benchmark::DoNotOptimize(answer);
  }
}

// A hostile page's 1 MiB command name, from the engine's request through the
// web view layer's rewrite and build to the channel's refusal: the work the
// UI thread does for it.
void BM_RefusedLongCommandName(benchmark::State& state) {
  const Channel channel;
  host::RawSchemeRequest engine = engine_request(channel.services.invoke_key);
  engine.url = "http://ipc.localhost/" + std::string(1 << 20, 'a');
  for (auto _ : state) {
    auto answer = answer_channel_request(channel.services, channel.webview, handed_over(engine));
    benchmark::DoNotOptimize(answer);
  }
}

void BM_BareJsonParse(benchmark::State& state) {
  const HttpRequest request = opener_request("unused");
  for (auto _ : state) {
    auto value = nlohmann::json::parse(request.body);
    benchmark::DoNotOptimize(value);
  }
}

// Console output as usual, plus the ratio of the two CPU times per iteration
// (CPU time, because wall time on a shared machine mostly measures the others).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.iterations > 0) {
        // By function name, so that fixed-iteration runs are found too.
        const std::string& name = run.run_name.function_name;
        times_[run.aggregate_name.empty() ? name : name + "_" + run.aggregate_name] =
            run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double handler = time_of("BM_RefusedPluginCommand");
    const double parse = time_of("BM_BareJsonParse");
    if (handler > 0 && parse > 0) {
      std::cout << "channel handler / bare JSON parse: " << handler / parse
                << "x (goal: at most 3x)\n";
    }
  }

 private:
  // The median when the run was repeated, else the single result.
  double time_of(const std::string& name) const {
    for (const auto& key : {name + "_median", name}) {
      if (const auto it = times_.find(key); it != times_.end()) return it->second;
    }
    return 0;
  }

  std::map<std::string, double> times_;
};

// "--iterations=N" runs each benchmark exactly N times instead of timing the
// iteration count, so that instruction counts (callgrind) of separate runs
// compare per request.
int64_t fixed_iterations(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--iterations=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!arg.starts_with(kFlag)) continue;
    const int64_t count = std::atoll(arg.substr(kFlag.size()).data());
    for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return count;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t iterations = fixed_iterations(argc, argv);
  for (auto* run :
       {benchmark::RegisterBenchmark("BM_RefusedPluginCommand", BM_RefusedPluginCommand),
        benchmark::RegisterBenchmark("BM_BareJsonParse", BM_BareJsonParse),
        benchmark::RegisterBenchmark("BM_RefusedLongCommandName", BM_RefusedLongCommandName)}) {
    if (iterations > 0) run->Iterations(iterations);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
