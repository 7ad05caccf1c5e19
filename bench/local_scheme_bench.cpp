// Answering a local-scheme request (lookup, decompression, type and headers) beside a bare Brotli
// decode of the same stored bytes, measured in the same run. The ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "config/assets.hpp"
#include "shell/local_scheme.hpp"

namespace {

const corvane::config::AssetTable& assets() {
  static const corvane::config::AssetTable table = corvane::config::embedded_assets();
  return table;
}

void BareBrotliDecode(benchmark::State& state) {
  const auto stored = assets().assets().at(0).compressed;
  std::vector<std::uint8_t> out(64);
  for (auto _ : state) {
    std::size_t size = out.size();
    const auto result = BrotliDecoderDecompress(stored.size(), stored.data(), &size, out.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(size);
  }
  state.counters["stored_bytes"] = static_cast<double>(stored.size());
}
BENCHMARK(BareBrotliDecode);

void AnswerLocalRequest(benchmark::State& state, const char* address) {
  for (auto _ : state) {
    auto response =
        corvane::shell::answer_local_request(assets(), address, "http://corvane.localhost");
    benchmark::DoNotOptimize(response);
  }
}
BENCHMARK_CAPTURE(AnswerLocalRequest, root, "corvane://localhost/");
BENCHMARK_CAPTURE(AnswerLocalRequest, index_html, "corvane://localhost/index.html");
// A miss tries three keys before the fallback; only the hit decompresses.
BENCHMARK_CAPTURE(AnswerLocalRequest, fallback, "corvane://localhost/missing.js?v=1");

// Prints each request benchmark's time as a multiple of the bare decode's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median stands for the benchmark; without, the single run does.
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      const std::string name = run.run_name.str();
      const double ns = run.GetAdjustedCPUTime();
      if (name == "BareBrotliDecode") {
        baseline_ = ns;
      } else {
        results_.emplace_back(name, ns);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (baseline_ <= 0) return;
    std::printf("\nTime per request relative to a bare Brotli decode of the same %zu bytes:\n",
                assets().assets().at(0).compressed.size());
    for (const auto& [name, ns] : results_) {
      std::printf("  %-40s %6.2fx  (%.0f ns vs %.0f ns)\n", name.c_str(), ns / baseline_, ns,
                  baseline_);
    }
  }

 private:
  double baseline_ = 0;
  std::vector<std::pair<std::string, double>> results_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
