#pragma once
// The tally of the cases on their way to a Google Benchmark reporter (the
// console's and the JSON file's, which it extends): it marks noisy cases and
// counts wrong results and noisy floors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "sweep/contenders/LibraryContenders.h"

namespace sweep {

// A case whose second-lowest repetition takes more than this fraction over
// its lowest is noisy.
constexpr double NoisyVariation = 0.05;

// The two figures a case is judged by: the repeated one (batches of one
// search back to back) and the one-off one (each call timed alone), each by
// its cycles/call and its ratio to the floor.
struct Figure {
  const char* name;
  const char* cycles;
  const char* perFloor;
};
inline constexpr Figure Figures[] = {{"repeated", "cycles/call", "per_floor"},
                                     {"one-off", "one-off cycles/call", "one-off per_floor"}};
inline constexpr std::size_t Repeated = 0;

// One figure's spread (a fraction, -1 while unknown) and noise mark.
struct Noise {
  double spread = -1;
  bool noisy = false;
};

// A figure's noise from the cycles/call of a case's repetitions (those that
// ran, have a positive figure and a cycles/B counter) and the cv
// aggregate's reading (-1 without one): the second-lowest repetition over
// the lowest, minus 1; the cv's where fewer than two repetitions came or
// the case failed. A failed case is never noisy; a spread equal to the bar,
// up to rounding, is not noisy.
inline Noise Judge(std::vector<double> repetitions, double cv, bool failed) {
  Noise noise{cv, false};
  if (!failed && repetitions.size() >= 2) {
    std::partial_sort(repetitions.begin(), repetitions.begin() + 2, repetitions.end());
    noise.spread = repetitions[1] / repetitions[0] - 1;
  }
  noise.noisy = !failed && noise.spread > NoisyVariation + 1e-9;
  return noise;
}

// Google Benchmark hands over a case's repetitions and then, in a second
// call, its aggregates; the tally keeps the repetitions' figures until the
// aggregates come. A case's figure is its lowest repetition: a disturbance only
// adds time, and each repetition is taken at another moment of the run. The
// figure holds when a second repetition comes within NoisyVariation of it
// (Judge), for each figure; otherwise the case is noisy in that figure. Its
// ratio to the floor is that figure over a pace the whole run measures on
// the text, so it is judged by the same spread. Handed only the aggregates,
// it judges the "cv" aggregate's per_floor, or its cycles/call where the
// case has no per_floor. The console, the closing line and the aggregates'
// label ("NOISY spread N%") show the repeated figure's mark; the record
// (JsonFile) gets both. The time column, every call of the repetition with
// whatever disturbed it, is not judged.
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
      for (auto& kept : repetitions_) kept.clear();
      failed_ = false;
    }
    bool aggregates = false;
    double cv[std::size(Figures)];
    std::fill(std::begin(cv), std::end(cv), -1.0);
    for (const Run& run : marked) {
      aggregates = aggregates || run.run_type == Run::RT_Aggregate;
      if (run.error_occurred) {
        ++errors_;
        failed_ = true;
        continue;
      }
      for (std::size_t f = 0; f < std::size(Figures); ++f) {
        const double cycles = Value(run, Figures[f].cycles);
        if (run.run_type == Run::RT_Iteration && run.counters.count("cycles/B") != 0) {
          if (std::isfinite(cycles) && cycles > 0) repetitions_[f].push_back(cycles);
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv") {
          const double perFloor = Value(run, Figures[f].perFloor);
          cv[f] = !std::isnan(perFloor) ? perFloor : !std::isnan(cycles) ? cycles : -1;
        }
      }
    }
    Noise noise[std::size(Figures)];
    if (!aggregates) {
      Judged(marked, noise);
      return Base::ReportRuns(marked);
    }
    for (std::size_t f = 0; f < std::size(Figures); ++f) noise[f] = Judge(repetitions_[f], cv[f], failed_);
    Judged(marked, noise);
    if (noise[Repeated].noisy) {
      char note[48];
      std::snprintf(note, sizeof note, "NOISY spread %.1f%%", noise[Repeated].spread * 100);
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
  // case's runs and each figure's noise (in the order of Figures).
  void Judged(const std::vector<Run>& runs, const Noise* noise) {
    if constexpr (requires(Base& base) { base.Judged(runs, noise); }) Base::Judged(runs, noise);
  }

  // A counter's value, NaN where the run has none.
  static double Value(const Run& run, const char* counter) {
    const auto found = run.counters.find(counter);
    return found == run.counters.end() ? std::nan("") : static_cast<double>(found->second.value);
  }

  static bool IsFloor(const std::vector<Run>& runs) {
    if (runs.empty()) return false;
    const std::string prefix = std::string(contender::FloorStrlen::Name) + "/";
    return runs.front().run_name.str().compare(0, prefix.size(), prefix) == 0;
  }

  std::string repetitionsOf_;  // the case whose repetitions' figures are kept
  std::vector<double> repetitions_[std::size(Figures)];  // each figure's cycles/call
  bool failed_ = false;  // a run of that case failed
  int errors_ = 0;
  int noisy_ = 0;
  int noisyFloors_ = 0;
};

}  // namespace sweep
