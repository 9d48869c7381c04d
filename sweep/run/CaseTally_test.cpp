// The NOISY mark on a case's aggregates: judged by how far its second-lowest
// repetition lies above its lowest, or by the cv aggregate when handed no
// repetitions.
#include "sweep/run/CaseTally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// Keeps what it is handed.
class Keeper : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<BenchRun>& runs) override { kept.insert(kept.end(), runs.begin(), runs.end()); }
  std::vector<BenchRun> kept;
};

BenchRun Repetition(double cycles) {
  BenchRun run;
  run.run_name.function_name = "x/found/n5/256";
  run.run_type = BenchRun::RT_Iteration;
  run.counters["cycles/call"] = benchmark::Counter(cycles);
  return run;
}

BenchRun Aggregate(const char* name, double cycles) {
  BenchRun run;
  run.run_name.function_name = "x/found/n5/256";
  run.run_type = BenchRun::RT_Aggregate;
  run.aggregate_name = name;
  run.counters["cycles/call"] = benchmark::Counter(cycles);
  return run;
}

TEST(NoisyMark, JudgesTheTwoLowestRepetitions) {
  struct {
    std::vector<double> repetitions;
    double cv;
    bool noisy;
    const char* what;
  } const cases[] = {
      {{100, 300, 103}, 0.6, false, "one slow repetition does not move the lowest, confirmed by another"},
      {{100, 106, 104.9}, 0.03, false, "within the bar"},
      {{100, 105, 200}, 0.5, false, "at the bar is not noisy"},
      {{100, 106, 107}, 0.03, true, "no repetition confirms the lowest"},
      {{}, 0.08, true, "handed only the aggregates: the cv"},
      {{}, 0.02, false, "handed only the aggregates, steady"},
      {{100}, 0.02, false, "one repetition: the cv"},
  };
  for (const auto& c : cases) {
    // As Google Benchmark hands them over: the repetitions, then the
    // aggregates, in two calls.
    std::vector<BenchRun> runs;
    for (double r : c.repetitions) runs.push_back(Repetition(r));
    sweep::CaseTally<Keeper> reporter;
    if (!runs.empty()) reporter.ReportRuns(runs);
    reporter.ReportRuns({Aggregate("min", 100), Aggregate("cv", c.cv)});
    EXPECT_EQ(reporter.noisy(), c.noisy ? 1 : 0) << c.what;
    EXPECT_EQ(reporter.kept.back().report_label.rfind("NOISY", 0) == 0, c.noisy) << c.what;
  }
}

}  // namespace
