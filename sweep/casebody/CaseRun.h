#pragma once
// One timed case under Google Benchmark: the contender prepared and checked,
// its repetition timed in batches (Repetition.h), its figure written as the
// case's counters.
//
// Before a case is timed, the contender's result is checked against the
// offset that a plain reference search finds under the same byte rule
// (Reference.h), converted to the contender's own result convention; a wrong
// result is reported as an error and gives no figure. It is checked again
// after the timed loop. An every-occurrence case (EveryOccurrence.h) is
// checked the same way against the reference's count of non-overlapping
// occurrences: a wrong count is an error, not a figure.
//
// A text within the caches is timed at several places in memory
// (Placements.h), each repetition of the case (each of Google Benchmark's
// runs of it) at the next in turn, so that the case's lowest repetition does
// not hang on where one allocation's pages fell. A text past the caches is
// timed where it is: its pages spread over the whole of every cache, and a
// copy of it would take as much memory again.
//
// Each batch of the case is paired with a batch of the floor on the same
// text (FloorStrlen: glibc's strlen, which reads every byte of it once),
// timed right after it (Repetition.h): the floor is the reference that every
// kind of case shares, first occurrence or every one, and the one that the
// summary's ratios were always taken to. The floor's own cases, and a text
// holding a byte 0 (where strlen stops short of the text's end), are not
// paired.
//
// Counters: cycles/call and cycles/B (core cycles, at the clock that probes
// between the batches measured; past the caches, at the core's full clock)
// and ticks/call and ticks/B (time-stamp ticks), those of the repetition's
// lower-decile batch; on a paired case, per_floor, the median of the pairs'
// ratios to the floor, and floor/call, the floor's halves' cycles per call
// by the same lower-decile rule (the reporter's pace of the floor on the
// text); an every-occurrence case adds count, its occurrences. These are the
// repeated figure: a batch's calls repeat one search back to back. The
// one-off figure (OneOff.h: calls timed one at a time, each after code that
// overwrites what the branch predictor learned) is written beside them as
// one-off ticks/call, one-off ticks/B, one-off cycles/call, one-off cycles/B
// (at the clock that probes around the calls measured; past the caches, at
// the full clock) and, on a paired case, one-off per_floor (its cycles/call
// over floor/call).
#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "sweep/check/ExpectedResult.h"
#include "sweep/check/Reference.h"
#include "sweep/contenders/Contract.h"
#include "sweep/contenders/LibraryContenders.h"
#include "sweep/inputs/Inputs.h"
#include "sweep/inputs/Needles.h"
#include "sweep/inputs/Placements.h"
#include "sweep/machine/Host.h"
#include "sweep/machine/Machine.h"
#include "sweep/timing/CoreProbes.h"
#include "sweep/timing/OneOff.h"
#include "sweep/timing/Repetition.h"

namespace sweep {

// About a quarter of a millisecond of calls per timed batch (at a tick rate
// of 2 to 3 GHz): a repetition of the default minimum time holds dozens.
constexpr double BatchTicks = 600000;
constexpr int64_t MaxBatch = int64_t{1} << 20;
// The floor's batch of a pair is about a quarter of the case's, in ticks:
// long enough that its probes' cost and an interrupt weigh little in it,
// short enough that the pair stays close in time and that Google Benchmark,
// whose timing holds both halves, keeps some four fifths of a repetition
// for the case's own batches.
constexpr double FloorShare = 0.25;
// The settled batches a repetition's figure wants, a part of the batches a
// repetition of the default minimum time holds: with a dozen, the lower
// decile is the second fastest of them, and a core shared for two thirds of
// a repetition costs nothing.
constexpr std::size_t SettledWanted = 12;
// The most a repetition spends waiting for an unshared core and retaking
// batches (about 2 s: the core can be shared for seconds, and the repetition
// had better wait it out), and the most the whole run spends so (about 45 s,
// so that a run whose core stays shared for good is delayed by a bounded
// time, not by every case's).
constexpr uint64_t RetakeBudget = 8000 * static_cast<uint64_t>(BatchTicks);
constexpr uint64_t RunRetakeBudget = 180000 * static_cast<uint64_t>(BatchTicks);
// Waiting this long on a shared core, the run moves on to the next usable
// processor (about 2 ms): another processor's core may be unshared, and one
// stretch of sharing can outlast a repetition's whole retake budget.
constexpr uint64_t MoveAfter = 8 * static_cast<uint64_t>(BatchTicks);
// The other needles whose searches separate a case's one-off calls
// (OneOff.h), and the share of a repetition's own batches, in ticks, past
// which its one-off loop times no more calls: a quarter, which at eight
// searches and a read per call times a dozen calls on most cases and one on
// the slowest, and keeps a short repetition (the quick mode's) short. (A
// repetition's own batches last about the minimum time: Repetition.h,
// LeastCalls.)
constexpr std::size_t OtherCount = 7;
constexpr int OneOffRetakes = 1;
constexpr double OneOffShare = 0.25;

// What the run shares among its cases: the probes that give the clock and
// tell an unshared core from a shared one, calibrated in main once the
// process is pinned; the processors it may move to; and its count of batches.
struct BatchCount {
  int64_t total = 0, retaken = 0, leftOut = 0, keptDisturbed = 0;
  uint64_t retakeTicks = 0;
  uint64_t oneOffTicks = 0;  // spent on the one-off calls and the searches between them
};
struct Run {
  probes::ProbeGate gate;
  host::Processors cores;
  BatchCount batches;
  // Google Benchmark's minimum time of a repetition, in ticks (main sets it
  // from --benchmark_min_time); 0: not known, and its trials find each
  // case's count of calls (Repetition.h: LeastCalls).
  double minTicks = 0;
  // The most the whole run spends waiting and retaking, in ticks
  // (RunRetakeBudget unless --sweep_wait set it).
  uint64_t retakeBudget = RunRetakeBudget;
};
Run& TheRun();

// Time-stamp ticks per second, measured against the steady clock over some
// 20 ms, once per process.
double TicksPerSecond();

// The reference's answers for a case under a byte rule (check/Reference.h),
// each computed once: many contenders share a text and a needle, and the
// plain search over the largest texts takes a noticeable fraction of a
// second. ReferenceOffset: the first occurrence's offset (FirstOccurrence).
int64_t ReferenceOffset(const Case& c, Match rule);
// ReferenceCount: the count of non-overlapping occurrences, each search
// starting just past the previous match (CountOccurrencesThroughTerminator).
int64_t ReferenceCount(const Case& c, Match rule);

// A value the compiler must take as changed, held in a register, and a
// barrier to memory. Not benchmark::DoNotOptimize on a variable: under g++
// its constraint gives the compiler a choice of register or memory, and
// with two timed loops inlined into one function g++ has let both share a
// stack slot and then read the slot without storing the value into it, so
// that the case's loop searched the floor's stale pointer.
template <class T>
inline void Opaque(T& value) {
  asm volatile("" : "+r"(value) : : "memory");
}

// Times `calls` calls of `body` on `bytes`; returns the ticks and the last
// call's result. Everything the loop reads is a local: the barriers tell the
// compiler that memory may have changed, so whatever it read through a
// reference would be loaded again on every call.
template <class Body>
inline std::pair<uint64_t, int64_t> TimeBatch(Body& body, const char* bytes, int64_t calls) {
  auto& search = body;
  int64_t result = 0;
  const uint64_t begin = __rdtsc();
  for (int64_t i = 0; i < calls; ++i) {
    // The text pointer passes through an opaque register on every call,
    // so that no call can be treated as loop-invariant and hoisted.
    const char* text = bytes;
    Opaque(text);
    result = search(text);
    Opaque(result);
  }
  return {__rdtsc() - begin, result};
}

// The bytes a call of case `c` has to read, given the reference's answer:
// up to the end of its first match, or the whole text (none, every
// occurrence, the floor).
template <Timed C>
int64_t BytesToRead(const Case& c, int64_t answer) {
  return C::Convention == Result::BytesRead || C::Convention == Result::Count || answer < 0
             ? int64_t{c.length}
             : std::min<int64_t>(c.length, answer + c.needleLength);
}

// What a case keeps between Google Benchmark's calls of it (one per
// repetition, and the first repetition's calibration runs): the expected
// answer and the prepared contender (searcher built, pattern compiled).
template <Timed C>
struct CaseState {
  using Call = decltype(C::Prepare(std::declval<const Case&>()));
  bool ready = false;
  // The reference's answer: the first occurrence's offset (-1: none), or
  // in an every-occurrence case the count of occurrences.
  int64_t answer = -1;
  // The places the text is timed at (the first is the case's own text), and
  // at each the result a right call returns (a pointer differs by place).
  std::vector<const char*> places;
  std::vector<int64_t> expected;
  std::size_t runs = 0;  // Google Benchmark's runs of the case so far
  std::optional<Call> call;
  std::string failure;  // why it could not be prepared
  int64_t batch = 0;    // calls per timed batch, set on the first run
  int64_t least = 0;    // the least calls of a run (Repetition.h: LeastCalls), set on the first run
  // The contender prepared for other needles of the case's length
  // (OtherNeedles, Needles.h), whose searches on the text separate its
  // one-off calls (OneOff.h).
  std::vector<std::string> otherNeedles;
  std::vector<std::unique_ptr<Call>> others;
  std::size_t nextOther = 0;  // the next of them in turn
  int64_t floorBatch = -1;    // calls per batch of the floor: 0 unpaired, -1 not yet set
};

// Whether a case of contender C on `c` is paired with the floor: not the
// floor's own, and on a text that strlen reads to its end.
template <Timed C>
bool PairedWithFloor(const Case& c) {
  if constexpr (C::Kind == ContenderKind::Floor)
    return false;
  else
    return CrtStrLen(c.text) == static_cast<std::size_t>(c.length);
}

// Calls per batch that make a batch of about `ticks` from the cheapest of
// `first` and a few more calls of `call`.
template <class Call>
int64_t CallsFor(Call& call, const char* text, uint64_t first, double ticks) {
  uint64_t cheapest = first;
  for (int i = 0; i < 3 && cheapest < ticks; ++i) {
    const uint64_t begin = __rdtsc();
    const int64_t again = call(text);
    benchmark::DoNotOptimize(again);
    cheapest = std::min<uint64_t>(cheapest, __rdtsc() - begin);
  }
  return std::clamp(static_cast<int64_t>(ticks / std::max<double>(static_cast<double>(cheapest), 1.0)), int64_t{1},
                    MaxBatch);
}

// Prepares a case: its expected answer, and its contender with one call made,
// so that what the contender builds on its first search (RE2's automaton
// states, for one) is built here too. main prepares every case the run
// selects before the first is timed, in the order they were registered, so
// that every searcher, compiled pattern and JIT-compiled routine lies at the
// same address in every run, whatever order the repetitions are taken in:
// where such code and data lie changes their speed (PCRE2's JIT code, for
// one, as make layout-sweep shows).
template <Timed C>
void PrepareCase(const Case& c, CaseState<C>& s) {
  if (s.ready) return;
  s.ready = true;
  s.answer = C::Convention == Result::Count ? ReferenceCount(c, C::Rule) : ReferenceOffset(c, C::Rule);
  const bool past = SizeClassOf(c.length, TheMachine().caches) == SizeClass::PastCaches;
  s.places = Placements(c.text, c.length, past ? 1 : TextPlacements);
  for (const char* place : s.places)
    s.expected.push_back(ExpectedResult(C::Convention, Case{place, c.length, c.needle, c.needleLength}, s.answer));
  try {
    s.call.emplace(C::Prepare(c));
  } catch (const std::exception& e) {
    s.failure = std::string("could not prepare: ") + e.what();
    return;
  }
  const int64_t first = (*s.call)(c.text);
  benchmark::DoNotOptimize(first);
  // The others, given no first call (their searches are never timed, and a
  // first call on every one of them would lengthen the preparation of a
  // run by seven times its searches). A needle whose contender refuses it
  // or cannot be prepared for it is passed over.
  if constexpr (C::Kind != ContenderKind::Floor) {
    s.otherNeedles = OtherNeedles(std::string_view(c.needle, static_cast<std::size_t>(c.needleLength)), OtherCount);
    for (const std::string& needle : s.otherNeedles) {
      const Case other{c.text, c.length, needle.c_str(), c.needleLength};
      if (C::Refusal(other) != nullptr) continue;
      try {
        s.others.push_back(std::make_unique<typename CaseState<C>::Call>(C::Prepare(other)));
      } catch (const std::exception&) {
        continue;
      }
    }
  }
}

template <Timed C>
void RunCase(benchmark::State& state, const Case& own, CaseState<C>& s) {
  PrepareCase(own, s);
  if (!s.call) {
    state.SkipWithError(s.failure.c_str());
    return;
  }
  Run& run = TheRun();
  // This run's place of the text: the case as it is timed here.
  const std::size_t place = s.runs++ % s.places.size();
  const Case c{s.places[place], own.length, own.needle, own.needleLength};
  const int64_t answer = s.answer;
  const int64_t expected = s.expected[place];
  auto& call = *s.call;

  const auto wrong = [&](const char* when, int64_t got) {
    const std::string message = std::string("wrong result ") + when + ": got " + DescribeResult(C::Convention, c, got) +
                                ", expected " + DescribeResult(C::Convention, c, expected);
    state.SkipWithError(message.c_str());
  };

  // The check before timing is also each repetition's warm-up call, and on
  // a case's first run it gives the first estimate of a call's cost.
  const uint64_t checkBegin = __rdtsc();
  const int64_t first = call(c.text);
  const uint64_t checkTicks = __rdtsc() - checkBegin;
  if (first != expected) {
    wrong("before timing", first);
    return;
  }
  // Every run of the case times batches of the same number of calls (Google
  // Benchmark wants the same count of calls in every repetition), about
  // BatchTicks each, from the cheapest of a few calls on the case's first run.
  if (s.batch == 0) s.batch = CallsFor(call, c.text, checkTicks, BatchTicks);
  // The floor's batch, a share of the case's in ticks, from the same rule.
  auto floorCall = contender::FloorStrlen::Prepare(c);
  if (s.floorBatch < 0) {
    s.floorBatch = 0;
    if (PairedWithFloor<C>(c)) {
      const uint64_t begin = __rdtsc();
      const int64_t length = floorCall(c.text);
      benchmark::DoNotOptimize(length);
      s.floorBatch = CallsFor(floorCall, c.text, __rdtsc() - begin, FloorShare * BatchTicks);
    }
  }

  const int64_t batch = s.batch;
  const char* const text = c.text;
  const int64_t floorBatch = s.floorBatch;
  int64_t floorLast = c.length;
  const auto timeFloor = [&] {
    const auto [ticks, last] = TimeBatch(floorCall, text, floorBatch);
    floorLast = last;
    return ticks;
  };
  // On the first run, the ticks of a pair as Google Benchmark's timer holds
  // it (the case's batch, the floor's, the three probes around them), the
  // less of two (of one where a batch is a single call, which on a large
  // text and a slow search can take a second), give the calls that fill the
  // minimum time.
  if (s.least == 0) {
    uint64_t pairTicks = UINT64_MAX;
    for (int i = 0; i < (batch > 1 ? 2 : 1); ++i) {
      const uint64_t begin = __rdtsc();
      auto probe = run.gate.Take();
      const auto [ticks, last] = TimeBatch(call, text, batch);
      benchmark::DoNotOptimize(last);
      probe = run.gate.Take();
      if (floorBatch > 0) {
        benchmark::DoNotOptimize(timeFloor());
        probe = run.gate.Take();
      }
      benchmark::DoNotOptimize(probe);
      pairTicks = std::min<uint64_t>(pairTicks, __rdtsc() - begin);
    }
    s.least = repetition::LeastCalls(run.minTicks, static_cast<double>(pairTicks), batch);
  }

  // The loop's own batches, then those past the caches ask for, then the
  // retakes, each outside Google Benchmark's timing once its loop is over.
  const int64_t runCalls = repetition::RunCalls(state.max_iterations, s.least, batch);
  const auto planned = static_cast<std::size_t>(runCalls / batch);
  const std::size_t wanted = repetition::WantedSettled(planned, SettledWanted);
  const SizeClass size = SizeClassOf(c.length, TheMachine().caches);
  const std::size_t extra = repetition::ExtraBatches(size, planned);
  // What this repetition may still spend on batches beyond its own.
  const uint64_t left = run.batches.retakeTicks < run.retakeBudget ? run.retakeBudget - run.batches.retakeTicks : 0;
  const repetition::Retakes retakes{wanted, std::min(RetakeBudget, left), MoveAfter};
  const repetition::Floor floor{timeFloor, floorBatch};
  repetition::WholeCount count(runCalls, planned);
  const repetition::Outcome outcome = repetition::TimeRepetition(
      run.gate, [] { return __rdtsc(); }, [&] { return TimeBatch(call, text, batch); },
      [&] { return count.Next([&](int64_t calls) { return state.KeepRunningBatch(calls); }); }, extra, batch, retakes,
      [&] { host::MoveToNextProcessor(run.cores); }, floor, 4 * planned + wanted);
  if (floorLast != c.length) {
    state.SkipWithError(("the floor read " + std::to_string(floorLast) + " bytes of a text of " +
                         std::to_string(c.length) + " while timed")
                            .c_str());
    return;
  }

  const bool enough = repetition::EnoughSettled(outcome.batches, wanted);
  const auto disturbed = static_cast<int64_t>(std::count_if(outcome.batches.begin(), outcome.batches.end(),
                                                            [](const repetition::Batch& b) { return !b.settled; }));
  run.batches.total += static_cast<int64_t>(outcome.batches.size());
  run.batches.retaken += outcome.retaken;
  (enough ? run.batches.leftOut : run.batches.keptDisturbed) += disturbed;
  run.batches.retakeTicks += outcome.retakeTicks;

  const std::optional<repetition::Figure> figure =
      repetition::Judge(outcome, expected, wanted, size, run.gate.FullClock());
  if (!figure) {
    wrong("while timed", outcome.last);
    return;
  }

  const int64_t read = BytesToRead<C>(c, answer);

  // The one-off calls, each after the other needles' searches and a read of
  // the text (OneOff.h), between two probes. When the probes show the core
  // shared or the clock moved, they are timed again once the core is
  // unshared (OneOffRetakes times at most, each wait at most MoveAfter,
  // moving on to the next processor after one that found it shared; once:
  // on a 1 MiB text a slow contender's eight searches take milliseconds),
  // the last timing kept.
  const auto oneOffBudget = static_cast<uint64_t>(OneOffShare * BatchTicks * static_cast<double>(planned));
  // Every other needle before each call, unless a call and its separating
  // searches would not fit in the budget: then as many of them as fit, at
  // least one, taken in turn, so that a slow case's one-off calls cost a
  // bounded share of its repetition (a call the budget holds once over
  // gets one search before it).
  const double callTicks = std::max(figure->ticksPerCall, 1.0);
  const std::size_t fit = static_cast<std::size_t>(static_cast<double>(oneOffBudget) / callTicks);
  const std::size_t between = s.others.empty() ? 0 : std::clamp<std::size_t>(fit > 0 ? fit - 1 : 0, 1, s.others.size());
  const std::size_t calls = oneoff::CallsFor(callTicks * static_cast<double>(between + 1), oneOffBudget);
  const auto timeOneOffs = [&] {
    return oneoff::TimeOneOffs([] { return oneoff::FencedTicks(); },
                               [&] {
                                 for (std::size_t k = 0; k < between; ++k) {
                                   const char* place = text;
                                   Opaque(place);
                                   int64_t result = (*s.others[s.nextOther++ % s.others.size()])(place);
                                   Opaque(result);
                                 }
                                 uint64_t sum = oneoff::Touch(text, read);
                                 Opaque(sum);
                               },
                               [&] {
                                 const char* place = text;
                                 Opaque(place);
                                 int64_t result = call(place);
                                 Opaque(result);
                                 return result;
                               },
                               expected, calls, oneoff::LeastCalls, oneOffBudget, oneoff::TimerCost());
  };
  const uint64_t oneOffBegin = __rdtsc();
  auto oneOffBefore = run.gate.Take();
  oneoff::Outcome once = timeOneOffs();
  auto oneOffAfter = run.gate.Take();
  for (int retake = 0; retake < OneOffRetakes && once.right && !run.gate.Settled(oneOffBefore, oneOffAfter); ++retake) {
    if (!run.gate.WaitUntilUnshared(MoveAfter, oneOffBefore)) {
      host::MoveToNextProcessor(run.cores);
      continue;
    }
    once = timeOneOffs();
    oneOffAfter = run.gate.Take();
  }
  run.batches.oneOffTicks += __rdtsc() - oneOffBegin;
  if (!once.right) {
    wrong("in a one-off call", once.last);
    return;
  }
  // A call that the timer cannot tell from nothing (its cost within the
  // timer's own) counts as one tick: a figure, never zero.
  const double onceTicks = std::max(repetition::MiddleMean(once.ticks), 1.0);
  const double onceClock =
      size == SizeClass::PastCaches ? run.gate.FullClock() : run.gate.ClockDuring(oneOffBefore, oneOffAfter);
  state.counters["ticks/call"] = figure->ticksPerCall;
  state.counters["ticks/B"] = figure->ticksPerCall / c.length;
  state.counters["cycles/call"] = figure->cyclesPerCall;
  state.counters["cycles/B"] = figure->cyclesPerCall / c.length;
  if (figure->perFloor > 0) state.counters["per_floor"] = figure->perFloor;
  if (figure->floorPerCall > 0) state.counters["floor/call"] = figure->floorPerCall;
  state.counters["one-off ticks/call"] = onceTicks;
  state.counters["one-off ticks/B"] = onceTicks / c.length;
  state.counters["one-off cycles/call"] = onceTicks * onceClock;
  state.counters["one-off cycles/B"] = onceTicks * onceClock / c.length;
  if (figure->floorPerCall > 0) state.counters["one-off per_floor"] = onceTicks * onceClock / figure->floorPerCall;

  // bytes_per_second counts the bytes a call had to read, so that a match in
  // the first bytes does not read as the whole text.
  state.SetBytesProcessed(state.iterations() * read);
  if constexpr (C::Convention == Result::BytesRead) {
    state.SetLabel("reads " + std::to_string(c.length) + " B");  // the floor finds nothing
  } else if constexpr (C::Convention == Result::Count) {
    state.counters["count"] = static_cast<double>(answer);
    state.SetLabel("count " + std::to_string(answer));
  } else
    state.SetLabel(answer < 0 ? "none" : "at " + std::to_string(answer));
}

}  // namespace sweep
