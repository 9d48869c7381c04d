#pragma once
// The tally of the cases on their way to a Google Benchmark reporter (the
// console's and the JSON file's, which it extends): it marks noisy cases and
// counts wrong results and noisy floors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "sweep/contenders/LibraryContenders.h"

namespace sweep {

// A case whose cycles/call varies by more than this fraction over its
// repetitions is noisy.
constexpr double NoisyVariation = 0.05;

// Google Benchmark hands over a case's aggregates in one batch, the "cv"
// aggregate among them: its counters hold the coefficients of variation as
// fractions. A case paired with the floor is noisy when its per_floor (each
// repetition's median ratio to the floor) varies by more than
// NoisyVariation; a case without it (the floor's own, a text holding a
// byte 0) when its cycles/call (each repetition's lower-decile batch) does.
// Its aggregates' label then gets "NOISY cv N%". The time column, every call
// of the repetition with whatever disturbed it, is not judged.
template <class Base>
class CaseTally : public Base {
 public:
  using Base::Base;
  using Run = benchmark::BenchmarkReporter::Run;

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> marked = runs;
    double variation = -1;
    for (const Run& run : marked) {
      if (run.error_occurred) ++errors_;
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "cv") continue;
      auto judged = run.counters.find("per_floor");
      if (judged == run.counters.end()) judged = run.counters.find("cycles/call");
      if (judged != run.counters.end()) variation = std::max(variation, judged->second.value);
    }
    if (variation > NoisyVariation) {
      char note[48];
      std::snprintf(note, sizeof note, "NOISY cv %.1f%%", variation * 100);
      for (Run& run : marked) {
        if (run.run_type != Run::RT_Aggregate) continue;
        run.report_label = run.report_label.empty() ? note : run.report_label + " " + note;
      }
      ++noisy_;
      if (IsFloor(runs)) ++noisyFloors_;
    }
    Base::ReportRuns(marked);
  }

  int errors() const { return errors_; }
  int noisy() const { return noisy_; }
  // Noisy cases of the floor: every ratio to the floor on their text and
  // size is doubtful.
  int noisyFloors() const { return noisyFloors_; }

 private:
  static bool IsFloor(const std::vector<Run>& runs) {
    if (runs.empty()) return false;
    const std::string prefix = std::string(contender::FloorStrlen::Name) + "/";
    return runs.front().run_name.str().compare(0, prefix.size(), prefix) == 0;
  }

  int errors_ = 0;
  int noisy_ = 0;
  int noisyFloors_ = 0;
};

}  // namespace sweep
