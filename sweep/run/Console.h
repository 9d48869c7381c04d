#pragma once
// The sweep's display on the console: the run's head (Google Benchmark's
// context, without the lists of refused cases and contenders' kinds, which
// the JSON file keeps), the progress line (Progress.h), each failed run on a
// line of its own, and Google Benchmark's table of every case only when it
// is asked for (the JSON file holds every repetition either way).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sweep/run/Progress.h"

namespace sweep {

class ProgressConsole : public benchmark::ConsoleReporter {
 public:
  // `table`: Google Benchmark's rows too, the aggregates only when
  // `aggregatesOnly` and the cases have `repetitions` > 1 (a failed
  // repetition is always shown).
  ProgressConsole(Progress& progress, bool table, bool aggregatesOnly, int repetitions, OutputOptions options);

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  Progress& progress_;
  bool table_, aggregatesOnly_;
  int repetitions_;
  std::string last_;  // the case reported last
};

}  // namespace sweep
