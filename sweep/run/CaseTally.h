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

// A case whose second-lowest repetition takes more than this fraction over
// its lowest is noisy.
constexpr double NoisyVariation = 0.05;

// Google Benchmark hands over a case's repetitions and then, in a second
// call, its aggregates; the tally keeps the repetitions' figures until the
// aggregates come. A case's figure is its lowest repetition: a disturbance only
// adds time, and each repetition is taken at another moment of the run. The
// figure holds when a second repetition comes within NoisyVariation of it, in
// cycles/call (each repetition's lower-decile batch); otherwise the case is
// noisy. Its ratio to the floor is that figure over a pace the whole run
// measures on the text, so it is judged by the same spread. Handed only the
// aggregates, it judges the "cv" aggregate's cycles/call instead. A noisy
// case's aggregates' label gets "NOISY spread N%". The time column, every call
// of the repetition with whatever disturbed it, is not judged.
template <class Base>
class CaseTally : public Base {
 public:
  using Base::Base;
  using Run = benchmark::BenchmarkReporter::Run;

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> marked = runs;
    if (runs.empty()) return Base::ReportRuns(marked);
    const std::string name = runs.front().run_name.str();
    if (name != repetitionsOf_) {
      repetitionsOf_ = name;
      repetitions_.clear();
    }
    bool aggregates = false;
    double variation = -1;
    for (const Run& run : marked) {
      if (run.error_occurred) ++errors_;
      aggregates = aggregates || run.run_type == Run::RT_Aggregate;
      const auto cycles = run.counters.find("cycles/call");
      if (cycles == run.counters.end()) continue;
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        repetitions_.push_back(cycles->second.value);
      else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv")
        variation = cycles->second.value;
    }
    if (!aggregates) {
      Judged(marked, -1, false);
      return Base::ReportRuns(marked);
    }
    std::vector<double> repetitions = repetitions_;
    if (repetitions.size() >= 2) {
      std::partial_sort(repetitions.begin(), repetitions.begin() + 2, repetitions.end());
      if (repetitions[0] > 0) variation = repetitions[1] / repetitions[0] - 1;
    }
    // Equal to the bar, up to rounding, is not noisy.
    const bool noisy = variation > NoisyVariation + 1e-9;
    Judged(marked, variation, noisy);
    if (noisy) {
      char note[48];
      std::snprintf(note, sizeof note, "NOISY spread %.1f%%", variation * 100);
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
  // A reporter that keeps the cases' records (JsonFile) is told each
  // case's runs, its spread (-1 while unknown) and whether it is noisy.
  void Judged(const std::vector<Run>& runs, double variation, bool noisy) {
    if constexpr (requires(Base& base) { base.Judged(runs, variation, noisy); })
      Base::Judged(runs, variation, noisy);
  }

  static bool IsFloor(const std::vector<Run>& runs) {
    if (runs.empty()) return false;
    const std::string prefix = std::string(contender::FloorStrlen::Name) + "/";
    return runs.front().run_name.str().compare(0, prefix.size(), prefix) == 0;
  }

  std::string repetitionsOf_;  // the case whose repetitions' cycles/call are kept
  std::vector<double> repetitions_;
  int errors_ = 0;
  int noisy_ = 0;
  int noisyFloors_ = 0;
};

}  // namespace sweep
