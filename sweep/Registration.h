#pragma once
// The sweep's cases, registered with Google Benchmark: every contender of
// the roster (Roster.h) on the texts and needles of the sweep, and the
// benchmark's own calls on its own text (the "plan/" cases). A case whose
// input the contender's contract cannot take is not registered; it is listed
// with its reason instead, for the run's context. Every registered case's
// preparation is kept, so that main can prepare the cases it runs before the
// first is timed.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sweep/CaseRun.h"
#include "sweep/Contenders.h"

namespace sweep {

struct Preparation {
  std::string name;
  std::function<void()> prepare;
};
struct Skipped {
  std::string name;
  std::string reason;
};

// Every registered case's preparation, in the order of registration; every
// case refused by a contract.
std::vector<Preparation>& Preparations();
std::vector<Skipped>& SkippedCases();

// An aggregate beside Google Benchmark's own (mean, median, stddev, cv): the
// least disturbed repetition.
double Minimum(const std::vector<double>& values);

// Registers contender C on the case `c` (any text and needle that live to
// the end of the run) under `name`, or lists it as skipped when C's
// contract refuses it.
template <Timed C>
void Register(const std::string& name, const Case& c) {
  if (const char* reason = C::Refusal(c)) {
    SkippedCases().push_back({name, reason});
    return;
  }
  auto state = std::make_shared<CaseState<C>>();
  Preparations().push_back({name, [c, state] { PrepareCase<C>(c, *state); }});
  benchmark::RegisterBenchmark(name.c_str(), [c, state](benchmark::State& s) { RunCase<C>(s, c, *state); })
      ->ComputeStatistics("min", Minimum, benchmark::kTime);
}

// Registers every case of the sweep and the plan.
void RegisterAll();

// Writes each contender's kind into the run's context ("kind NAME": routine,
// library, production or floor). main calls it once every case is prepared,
// so that these keys take no heap between the cases' searchers and states.
void RecordKinds();

}  // namespace sweep
