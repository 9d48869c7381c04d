#pragma once
// The sweep's cases, registered with Google Benchmark: every contender of
// the roster (Roster.h) on the texts and needles of one set (SweepSet below),
// and in the default set the benchmark's own calls on its own text (the
// "plan/" cases). On a text the sweep reads (a real text, the user's file)
// each first-occurrence case has an every-occurrence twin, named with "/all"
// after it (EveryOccurrence.h). A case whose input the contender's contract
// cannot take (a zero-terminated contender on a text holding a 0 included)
// is not registered; it is listed with its reason instead, for the run's
// context. Every registered case's
// preparation is kept, so that main can prepare the cases it runs before the
// first is timed.
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sweep/cases/CaseRecord.h"
#include "sweep/contenders/Contract.h"
#include "sweep/inputs/Inputs.h"
#include "sweep/inputs/Needles.h"
#include "sweep/casebody/CaseRun.h"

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
// least disturbed repetition, the case's figure.
double Minimum(const std::vector<double>& values);

// What main watches of every run of a case's body (each repetition, and
// the first repetition's runs that find its number of calls): the runs that
// failed, counted here whatever the reporters are shown (a reporter shown
// the aggregates only never sees a failed repetition among good ones), and
// a call between runs for the progress line.
struct RunWatch {
  int failed = 0;
  std::function<void()> between;
};
RunWatch& Watch();
inline void Watched(const benchmark::State& state) {
  RunWatch& watch = Watch();
  if (state.error_occurred()) ++watch.failed;
  if (watch.between) watch.between();
}

// What a case's record says of its text and needle (CaseRecord.h), beside
// what the contender and the case give: the text's name, its group
// (synthetic, adversarial, real, file, plan) and a real text's genre, the
// needle's name, every occurrence or the first.
struct CaseOf {
  std::string_view text, group, genre, needle;
  bool every = false;
};

// Registers contender C on the case `c` (any text and needle that live to
// the end of the run) under `name`, or lists it as skipped when C's
// contract refuses it. The case's record is opened here and given the
// reference's answer when the case is prepared.
template <Timed C>
void Register(const std::string& name, const Case& c, const CaseOf& of) {
  if (const char* reason = C::Refusal(c)) {
    SkippedCases().push_back({name, reason});
    return;
  }
  record::Open(name, {std::string(C::Name), std::string(KindName(C::Kind)), std::string(MatchName(C::Rule)),
                      std::string(of.text), std::string(of.group), std::string(of.genre), std::string(of.needle),
                      std::string(c.needle, static_cast<std::size_t>(c.needleLength)), c.length, of.every});
  auto state = std::make_shared<CaseState<C>>();
  Preparations().push_back({name, [c, state, name] {
                              PrepareCase<C>(c, *state);
                              if (!state->failure.empty()) return;
                              std::optional<int64_t> answer;
                              if constexpr (C::Convention != Result::BytesRead) answer = state->answer;
                              record::Prepared(name, answer, BytesToRead<C>(c, state->answer));
                            }});
  benchmark::RegisterBenchmark(name.c_str(), [c, state](benchmark::State& s) {
    RunCase<C>(s, c, *state);
    Watched(s);
  })->ComputeStatistics("min", Minimum, benchmark::kTime);
}

// The sets of cases a run registers:
//   Default  the synthetic families at the machine's sizes, a sample of the
//            adversaries' position classes (AdversaryClasses.h), and the plan
//   Adversaries  every position class of the adversaries, every family,
//            needle length and size of AdversaryClasses.h
//   Worst    every worst shape (WorstShapes.h) at one size, every needle of
//            16 bytes and more, each contender to the longest needle: how
//            each one's cost per byte grows with the needle's length
//   Real     the real texts the machine has (RealTexts.h) at RealTextSizes,
//            each contender on the rule's needles (Needles.h), first and
//            every occurrence
//   File     the user's own text, with the needles given or the rule's,
//            first and every occurrence, at its own size
enum class SweepSet { Default, Adversaries, Worst, Real, File };
// The set's name, as --sweep_set takes it ("file" for --sweep_text); the
// run's context records it as "set".
std::string_view SweepSetName(SweepSet set);

// The real texts' cut sizes the Real set searches: one in a core's caches,
// one in the shared cache on common machines (the run's context says where
// each size lives on this one).
inline constexpr std::array<int32_t, 2> RealTextSizes = {65536, 1048576};

// The user's file, read and checked by main, and its needles: those given
// (named needle1, needle2, ...) or the rule's, each once.
struct UserText {
  std::string path;
  Text text;
  std::vector<ChosenNeedle> needles;
};

// Registers every case of the set; `file` is the user's for SweepSet::File.
// The texts' and needles' context keys are kept in Contexts() until main
// records them.
void RegisterAll(SweepSet set, const UserText* file = nullptr);

// Context keys the registration wants recorded: "set" (SweepSetName), "text NAME", "genre NAME"
// (a real text's kind: prose, non-Latin prose, source code, machine code), "needle
// TEXT/SIZE/NAME" (or "needle file/NAME"), "others" under the same key (the
// needles that separate its one-off calls, one a line), "one-off" (what
// separates them), "left out NAME".
std::vector<std::pair<std::string, std::string>>& Contexts();

// Writes each contender's kind into the run's context ("kind NAME": routine,
// library, prebuilt or floor) and its byte rule ("match NAME": exact,
// ascii, latin-1, bit 5 or first byte bit 5; Reference.h), what the
// libraries built in say of themselves (Roster.h: LibraryContext), and the
// form PairBlock and PairBlockCi dispatch to here ("dispatch PairBlock":
// "PairBlock_avx2", ...). main calls it once every case is prepared,
// so that these keys take no heap between the cases' searchers and states.
void RecordKinds();

}  // namespace sweep
