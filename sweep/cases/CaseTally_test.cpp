// The NOISY mark on a case's aggregates: judged by per_floor's variation
// where the case has it, by cycles/call's where it has not.
#include "sweep/cases/CaseTally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// Keeps what it is handed.
class Keeper : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override { kept.insert(kept.end(), runs.begin(), runs.end()); }
  std::vector<Run> kept;
};

// A case's cv aggregate with the given variations (negative: no counter).
Run Variation(double perFloor, double cycles) {
  Run run;
  run.run_type = Run::RT_Aggregate;
  run.aggregate_name = "cv";
  if (perFloor >= 0) run.counters["per_floor"] = benchmark::Counter(perFloor);
  if (cycles >= 0) run.counters["cycles/call"] = benchmark::Counter(cycles);
  return run;
}

TEST(NoisyMark, JudgesPerFloorWhereTheCaseHasIt) {
  struct {
    double perFloor, cycles;
    bool noisy;
    const char* what;
  } const cases[] = {
      {0.01, 0.30, false, "the host moved the cycles, not the ratio to the floor"},
      {0.08, 0.01, true, "the ratio to the floor moved"},
      {0.05, 0.30, false, "at the threshold is not noisy"},
      {-1, 0.08, true, "unpaired (the floor's own case): its cycles"},
      {-1, 0.02, false, "unpaired and steady"},
  };
  for (const auto& c : cases) {
    sweep::CaseTally<Keeper> reporter;
    reporter.ReportRuns({Variation(c.perFloor, c.cycles)});
    EXPECT_EQ(reporter.noisy(), c.noisy ? 1 : 0) << c.what;
    EXPECT_EQ(reporter.kept.at(0).report_label.rfind("NOISY", 0) == 0, c.noisy) << c.what;
  }
}

}  // namespace
