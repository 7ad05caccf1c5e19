// One gate decision (origin classification, Resolve under the authority's lock and the plugin
// lookup) for an allowed and for a refused key, beside a bare lookup of the same key in the
// same ordered map, measured in the same run. Prints each decision's ratio to the bare lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/gate.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/catalogue.hpp"

namespace {

using namespace corvane;
using namespace corvane::bridge;
using namespace corvane::capabilities;

constexpr std::string_view kKey = "0123456789abcdefghij";
// Passed to the gate from the local page.
constexpr std::string_view kAllowed = "plugin:window|inner_size";
// Passed to the gate from the hosted page.
constexpr std::string_view kRefused = "plugin:app|version";

// Claims every command and answers JSON null at once, so plugin lookup costs nothing beyond the
// map search.
class Answering : public Plugin {
 public:
  explicit Answering(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool answers(std::string_view) const override { return true; }
  void invoke(std::string_view, InvokeRequest, const CommandContext&, Responder r) override {
    r(Answer::ok_json("null"));
  }

 private:
  std::string name_;
};

class Registry : public PluginRegistry {
 public:
  // Covers each plugin name the gate might look up, including the channel plugin.
  Registry() {
    for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image",
                             "menu", "__channel__"}) {
      plugins_.emplace(name, std::make_unique<Answering>(name));
    }
  }
  Plugin* find(std::string_view name) const override {
    auto it = plugins_.find(name);
    return it == plugins_.end() ? nullptr : it->second.get();
  }

 private:
  // std::less<> allows find with a string_view without building a std::string.
  std::map<std::string, std::unique_ptr<Answering>, std::less<>> plugins_;
};

struct Fixture {
  // A table of its own, so the bare lookup never takes the authority's lock; the authority gets
  // separately built copies.
  AccessTable bare = build_access_table(build_catalogue());
  AccessAuthority authority{build_catalogue(), build_access_table(build_catalogue())};
  Registry registry;
  std::ostringstream diagnostics;
  Gate gate{authority, registry, std::string(kKey), OriginRules{}, diagnostics};
  // Dereferenced without a check: both addresses are fixed and parse.
  Url local = *parse_url("http://corvane.localhost/index.html");
  Url hosted = *parse_url("https://corvane.example/app");
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_BareLookup(benchmark::State& state, std::string_view key) {
  const auto& map = fixture().bare.allowed;
  for (auto _ : state) {
    // DoNotOptimize on the key stops the compiler from treating the lookup as constant.
    std::string_view k = key;
    benchmark::DoNotOptimize(k);
    auto it = map.find(k);
    benchmark::DoNotOptimize(it);
  }
}

void BM_GateDecision(benchmark::State& state, std::string_view key, bool from_local) {
  Fixture& f = fixture();
  // The captures pair the allowed key with the local page and the refused key with the hosted
  // page.
  const Url& page = from_local ? f.local : f.hosted;
  for (auto _ : state) {
    std::string_view k = key;
    benchmark::DoNotOptimize(k);
    // The same key the gate holds, plus window and webview labels "main".
    GateDecision d = f.gate.decide(k, page, kKey, "main", "main");
    benchmark::DoNotOptimize(d.kind);
  }
}

// Registered names become BM_BareLookup/allowed and so on, which ratios() rebuilds from the
// suffixes.
BENCHMARK_CAPTURE(BM_BareLookup, allowed, kAllowed);
BENCHMARK_CAPTURE(BM_GateDecision, allowed, kAllowed, true);
BENCHMARK_CAPTURE(BM_BareLookup, refused, kRefused);
BENCHMARK_CAPTURE(BM_GateDecision, refused, kRefused, false);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void ratios() const {
    for (const char* which : {"allowed", "refused"}) {
      auto gate = times_.find(std::string("BM_GateDecision/") + which);
      auto bare = times_.find(std::string("BM_BareLookup/") + which);
      // Skips a pair when either run is missing or the bare time is not positive.
      if (gate == times_.end() || bare == times_.end() || bare->second <= 0) continue;
      std::printf("gate decision / bare lookup, %s key: %.2fx (%.1f ns vs %.1f ns; aim: 2x)\n",
                  which, gate->second / bare->second, gate->second, bare->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Unlike the bridge benchmark, leftover arguments are not rejected here.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.ratios();
  benchmark::Shutdown();
  return 0;
}
