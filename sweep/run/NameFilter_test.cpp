// The sweep's case filter against Google Benchmark's own: for each filter,
// the names NameFilter selects are those Google Benchmark runs, on names
// shaped like the sweep's cases.
#include "sweep/run/NameFilter.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> Names = {
    "memmem/found/n16/65536", "memmem/absent/n16/65536",  "PairBlock/found/n4/256", "PairBlock_avx2/found/n4/256",
    "plan/strstr",            "std_search/real/prose/all", "floor_strlen/found/n1/1024"};

// Keeps the name of every run it is handed.
class Names_ : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ran.push_back(r.benchmark_name());
  }
  std::vector<std::string> ran;
};

// The names Google Benchmark runs under `filter`: each case stops at once,
// so nothing is timed.
std::vector<std::string> RunByGoogleBenchmark(const std::string& filter) {
  benchmark::ClearRegisteredBenchmarks();
  for (const std::string& name : Names)
    benchmark::RegisterBenchmark(name.c_str(), [](benchmark::State& s) { s.SkipWithError("listed only"); });
  Names_ reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, filter);
  benchmark::ClearRegisteredBenchmarks();
  return reporter.ran;
}

TEST(NameFilter, SelectsWhatGoogleBenchmarkRuns) {
  const std::vector<std::string> filters = {
      "",             // every name
      "all",          // every name
      ".",            // every name
      "memmem",       // anywhere in the name
      "^PairBlock/",  // anchored: not PairBlock_avx2
      "/all$",        // the every-occurrence twins
      "-memmem",      // negated
      "-^plan/",      // negated and anchored
      "n(4|16)/",     // alternation
      "n[0-9]{2}/",   // a bound
      "found|plan",   // alternation at the top
      "\\w+/real",    // an escape the two engines read differently: std::regex, as Google Benchmark, a 'w'
      "Memmem",       // case counts
      "(",            // refused by the engine: nothing runs
      "-",            // an empty expression negated: nothing
  };
  for (const std::string& f : filters) {
    const sweep::NameFilter filter(f);
    std::vector<std::string> selected;
    for (const std::string& name : Names)
      if (filter.Selects(name)) selected.push_back(name);
    EXPECT_EQ(selected, RunByGoogleBenchmark(f)) << "filter '" << f << "'";
  }
}

}  // namespace
