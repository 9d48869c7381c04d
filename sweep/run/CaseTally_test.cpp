// The NOISY mark on a case's aggregates: judged by how far its second-lowest
// repetition lies above its lowest, or by the cv aggregate when handed no
// repetitions; each figure on its own counter, a failed case never noisy.
#include "sweep/run/CaseTally.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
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

BenchRun Repetition(double cycles, double oneOff = 50) {
  BenchRun run;
  run.run_name.function_name = "x/found/n5/256";
  run.run_type = BenchRun::RT_Iteration;
  run.counters["cycles/call"] = benchmark::Counter(cycles);
  run.counters["cycles/B"] = benchmark::Counter(cycles / 256);
  run.counters["one-off cycles/call"] = benchmark::Counter(oneOff);
  return run;
}

// Keeps what the record is told of each figure's noise.
class Recorder : public Keeper {
 public:
  void Judged(const std::vector<BenchRun>&, const sweep::Noise* noise) {
    for (std::size_t f = 0; f < std::size(sweep::Figures); ++f) judged[f] = noise[f];
  }
  sweep::Noise judged[std::size(sweep::Figures)];
};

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

TEST(NoisyMark, JudgesEachFigureOnItsOwnCounter) {
  struct {
    std::vector<std::pair<double, double>> repetitions;  // cycles/call, one-off cycles/call
    bool failed;
    double cv;                // the cv aggregate's cycles/call
    double repeated, oneOff;  // the spreads the record is told
    bool repeatedNoisy, oneOffNoisy;
    const char* what;
  } const cases[] = {
      {{{100, 200}, {101, 220}, {150, 400}}, false, 0.03, 0.01, 0.1, false, true, "steady repeated, noisy one-off"},
      {{{100, 0}, {110, 0}}, false, 0.03, 0.1, 0.02, true, false, "no positive one-off figure: the cv"},
      {{{100, 200}, {110, 300}}, true, 0.08, 0.08, 0.02, false, false, "a failed case: the cv, never noisy"},
  };
  for (const auto& c : cases) {
    std::vector<BenchRun> runs;
    for (const auto& [cycles, oneOff] : c.repetitions) runs.push_back(Repetition(cycles, oneOff));
    if (c.failed) runs.front().error_occurred = true;
    sweep::CaseTally<Recorder> reporter;
    reporter.ReportRuns(runs);
    BenchRun cv = Aggregate("cv", c.cv);
    cv.counters["one-off cycles/call"] = benchmark::Counter(0.5);
    cv.counters["one-off per_floor"] = benchmark::Counter(0.02);
    reporter.ReportRuns({Aggregate("min", 100), cv});
    EXPECT_NEAR(reporter.judged[0].spread, c.repeated, 1e-12) << c.what;
    EXPECT_NEAR(reporter.judged[1].spread, c.oneOff, 1e-12) << c.what;
    EXPECT_EQ(reporter.judged[0].noisy, c.repeatedNoisy) << c.what;
    EXPECT_EQ(reporter.judged[1].noisy, c.oneOffNoisy) << c.what;
    EXPECT_EQ(reporter.noisy(), c.repeatedNoisy ? 1 : 0) << c.what << ": the console shows the repeated figure's";
  }
}

}  // namespace
