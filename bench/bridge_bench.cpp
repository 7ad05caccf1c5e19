// The bridge's native paths beside their floors, measured in the same run:
// - a refused request (the hosted application asking for `plugin:app|version`) decoded, gated and
//   answered through each transport, beside a bare JSON parse of the same message;
// - an 8 MiB answer delivered through the callback channel (queued, then fetched over the bridge
//   scheme), beside a plain copy of the same bytes.
// Prints each path's ratio to its floor at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/channel_plugin.hpp"
#include "bridge/channel_queue.hpp"
#include "bridge/delivery.hpp"
#include "bridge/gate.hpp"
#include "bridge/message_handler.hpp"
#include "bridge/names.hpp"
#include "bridge/scheme_handler.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/catalogue.hpp"

namespace {

using namespace corvane;
using namespace corvane::bridge;

// The same key goes to the Gate and into both test requests (invoke-key header and invoke-key
// field), so both sides hold matching keys.
constexpr const char* kKey = "0123456789abcdefghij";
// 8 << 20 = 8,388,608 bytes.
constexpr std::size_t kLarge = 8u << 20;

// A payload of the size a typical command call carries.
const std::string kPayload = R"({"options":{"label":"main","title":"Corvane","width":1200,)"
                             R"("height":820,"visible":true,"tags":["a","b","c"]}})";

// Reports fixed labels and URL and keeps only the last script it was asked to evaluate; the
// message and channel benchmarks read that script back.
class Sink : public WebviewPort {
 public:
  std::string window_label() const override { return "main"; }
  std::string webview_label() const override { return "main"; }
  std::string url() const override { return "https://corvane.example/app"; }
  void evaluate_script(std::string script) override { last = std::move(script); }
  std::string last;
};

// Resolves only the channel plugin's name; any other name yields nullptr. find is const but must
// hand out a non-const Plugin*, hence the mutable member.
class Registry : public PluginRegistry {
 public:
  explicit Registry(ChannelQueue& queue) : channel_(queue) {}
  Plugin* find(std::string_view name) const override {
    return name == channel_.name() ? &channel_ : nullptr;
  }

 private:
  mutable ChannelPlugin channel_;
};

// Members start in declaration order, so queue is built before registry binds to it. The
// constructor body then builds authority before gate, which dereferences it, and builds gate
// before the scheme and message handlers, which take it.
struct Fixture {
  Fixture() {
    auto catalogue = capabilities::build_catalogue();
    auto table = capabilities::build_access_table(catalogue);
    authority =
        std::make_unique<capabilities::AccessAuthority>(std::move(catalogue), std::move(table));
    gate = std::make_unique<Gate>(*authority, registry, kKey, capabilities::OriginRules{},
                                  diagnostics);
    scheme = std::make_unique<SchemeHandler>(*gate);
    messages = std::make_unique<MessageHandler>(*gate, queue);

    refused.method = "POST";
    // %3A is ':' and %7C is '|', so the decoded path names plugin:app|version, the same command as
    // the message below.
    refused.path = "/plugin%3Aapp%7Cversion";
    // The callback and error ids match the message text below, so both transports carry the same
    // request.
    refused.headers = {{"Content-Type", "application/json"},
                       {"Origin", "https://corvane.example"},
                       {std::string(kCallbackHeader), "3141592653"},
                       {std::string(kErrorHeader), "2718281828"},
                       {std::string(kInvokeKeyHeader), kKey}};
    refused.body.assign(kPayload.begin(), kPayload.end());
    message = R"({"cmd":"plugin:app|version","callback":3141592653,"error":2718281828,)"
              R"("payload":)" +
              kPayload + R"(,"options":{"headers":{}},")" + std::string(kInvokeKeyField) +
              R"(":")" + kKey + "\"}";
    large.resize(kLarge);
    // i * 131 truncated to a byte gives varied contents, e.g. i = 2 gives 262 mod 256 = 6.
    for (std::size_t i = 0; i < kLarge; ++i) large[i] = static_cast<std::uint8_t>(i * 131);
  }

  std::unique_ptr<capabilities::AccessAuthority> authority;
  ChannelQueue queue;
  Registry registry{queue};
  std::ostringstream diagnostics;
  std::unique_ptr<Gate> gate;
  std::unique_ptr<SchemeHandler> scheme;
  std::unique_ptr<MessageHandler> messages;
  SchemeRequest refused;
  std::string message;
  Bytes large;
};

// Built once on first use, which happens before each benchmark's timed loop, and shared by all
// benchmarks; the setup is never timed.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The floor for the scheme path: only parsing the request body.
void BM_BareParse_SchemeBody(benchmark::State& state) {
  const Bytes& body = fixture().refused.body;
  for (auto _ : state) {
    Json json = Json::parse(body.begin(), body.end());
    benchmark::DoNotOptimize(json);
  }
}

void BM_Refused_Scheme(benchmark::State& state) {
  Fixture& f = fixture();
  Sink webview;
  for (auto _ : state) {
    SchemeResponse out;
    // out is replaced on each iteration, and DoNotOptimize on its body keeps the response from
    // being optimised away.
    f.scheme->handle(f.refused, &webview, [&](SchemeResponse r) { out = std::move(r); });
    benchmark::DoNotOptimize(out.body.data());
  }
}

// The floor for the message path: only parsing the same message text.
void BM_BareParse_Message(benchmark::State& state) {
  const std::string& text = fixture().message;
  for (auto _ : state) {
    Json json = Json::parse(text);
    benchmark::DoNotOptimize(json);
  }
}

void BM_Refused_Message(benchmark::State& state) {
  Fixture& f = fixture();
  auto webview = std::make_shared<Sink>();
  for (auto _ : state) {
    // The handler's output is observed through the sink's last evaluated script.
    f.messages->handle(f.message, webview);
    benchmark::DoNotOptimize(webview->last.data());
  }
}

void BM_PlainCopy_8MiB(benchmark::State& state) {
  const Bytes& source = fixture().large;
  for (auto _ : state) {
    Bytes copy = source;
    benchmark::DoNotOptimize(copy.data());
  }
  // Throughput figure: iterations × 8 MiB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLarge));
}

// The command's answer (a copy of the bytes, as a command would produce them) delivered through
// the callback channel, then fetched over the bridge scheme by the page.
void BM_Channel_8MiB(benchmark::State& state) {
  Fixture& f = fixture();
  Sink webview;
  // Copying the refused request keeps its method, origin, invoke key and callback headers; only
  // path, body and the added channel-id header differ.
  SchemeRequest fetch = f.refused;
  // Decodes to plugin:__channel__|fetch.
  fetch.path = "/plugin%3A__channel__%7Cfetch";
  fetch.body = {'n', 'u', 'l', 'l'};  // the page's fetch sends a null payload
  // Pushed last and empty, so back() finds it; its value is set on each iteration.
  fetch.headers.push_back({std::string(kChannelIdHeader), ""});
  for (auto _ : state) {
    deliver_answer(webview, f.queue, 1, 2, true, Answer::ok_raw(f.large));
    // The script names the data id; the page sends it back in the channel-id header.
    const auto at = webview.last.find(std::string(kChannelIdHeader) + "\": \"");
    // The 4 skipped characters are quote, colon, space, quote. Example: in "<header>": "17" start
    // lands on the 1, and the next quote ends the id "17".
    const auto start = at + kChannelIdHeader.size() + 4;
    fetch.headers.back().value = webview.last.substr(start, webview.last.find('"', start) - start);
    SchemeResponse out;
    f.scheme->handle(fetch, &webview, [&](SchemeResponse r) { out = std::move(r); });
    // A wrong size marks the run as failed instead of timing a fetch that returned nothing useful.
    if (out.body.size() != kLarge) state.SkipWithError("the fetch did not return the answer");
    benchmark::DoNotOptimize(out.body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLarge));
}

BENCHMARK(BM_BareParse_SchemeBody);
BENCHMARK(BM_Refused_Scheme);
BENCHMARK(BM_BareParse_Message);
BENCHMARK(BM_Refused_Message);
BENCHMARK(BM_PlainCopy_8MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Channel_8MiB)->Unit(benchmark::kMicrosecond);

// Keeps each run's adjusted real time by name before printing it as usual, so ratios() can pair
// paths with floors after all runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void ratios() const {
    const char* pairs[][3] = {
        {"BM_Refused_Scheme", "BM_BareParse_SchemeBody", "refused request, bridge scheme"},
        {"BM_Refused_Message", "BM_BareParse_Message", "refused request, message transport"},
        {"BM_Channel_8MiB", "BM_PlainCopy_8MiB", "8 MiB answer through the channel"},
    };
    for (const auto& [path, floor, what] : pairs) {
      const auto a = times_.find(path), b = times_.find(floor);
      // Skips pairs where a benchmark did not run, e.g. one excluded by a filter, and a
      // non-positive floor that would make the ratio meaningless.
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      // Example: 3.0 against 1.5 prints 2.00x.
      std::printf("%s: %.2fx its floor (%s %.3g vs %s %.3g, in each run's unit)\n", what,
                  a->second / b->second, path, a->second, floor, b->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Leftover arguments end the program with status 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Printed after every benchmark has reported.
  reporter.ratios();
  benchmark::Shutdown();
  return 0;
}
