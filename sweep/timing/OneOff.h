#pragma once
// A repetition's one-off figure: what a call costs when it does not repeat
// the search made just before it.
//
// The repetition's batches (Repetition.h) call one search on one text with
// one needle back to back, and by the second call the branch predictor
// knows the search's way through the text: its figure is that of a search
// repeated. A user searches a text once for each needle. After its batches
// a repetition therefore times calls one at a time, and before each it runs
// the same contender on the same text with each of seven other needles of
// the case's length and last byte (OtherNeedles, Needles.h), in turn (fewer
// where a call is too slow for all of them to fit in the budget: CaseRun.h): the
// same code meets other candidates in the same bytes, so that what the
// predictor learned of this needle's way is overwritten by seven others',
// as when a user's program searches for one needle after another. The
// search whose predictor history is keyed by its own branches and their
// outcomes learns nothing of the case from them; a copy of the text at
// another address would teach it the same way through the text again.
// Then the first bytes the case's call reads (all of the text when it finds
// nothing) are read once in order (Touch), one byte a line, so that the
// caches hold the text's lines as the case's own previous call would have
// left them, not as the other needles' searches, which may read further,
// did (a searcher's own tables they may have pushed to a cache farther
// out, which on a call that reads a few hundred bytes is most of its cost).
// A call's ticks run from a fenced read of the time-stamp counter to
// another after it returns, less the cost of that pair of reads with
// nothing between them (TimerCost).
//
// What it costs: eight searches and a read of the text per call timed, all
// outside the timed interval, so a repetition's one-off calls stop at a
// budget of ticks (CaseRun.h). The other needles' calls are not checked
// (their answers are not the case's); every timed call is. Where no other
// needle can be searched (the floor, which takes none, or a contender that
// refuses them all), the calls are separated by the read alone.
//
// The figure is the mean of the middle half of the calls' ticks
// (repetition::MiddleMean): the cost of a call depends on what the other
// searches left in the predictor, and the middle calls are typical ones; a
// median would stay on one step of a coarse counter. A wrong result ends the repetition's one-off calls and
// gives no figure.
//
// The loop takes its clock, its separating step and its call as arguments,
// so that it is tested on scripted timings without a timed run.
#include <x86intrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sweep/timing/Repetition.h"

namespace oneoff {

// The calls a repetition times one at a time: at most MostCalls, and no more
// once the loop's ticks (the separating searches' and the calls') pass the
// budget (CaseRun.h), but at least LeastCalls: a case whose calls are slower
// than the budget times one, and the case's figure is the least of its
// repetitions' (the reporter's).
inline constexpr std::size_t MostCalls = 15, LeastCalls = 1;

// A call whose figure is taken over 15 single calls of a few hundred ticks
// each still carries the timer's jitter: where a quarter of the budget holds
// more of them (a short text, a fast contender), up to ManyCalls are timed,
// which costs little there and steadies the figure. `loopTicks` is what one
// call and its separating step are expected to take (the repeated figure's
// ticks per call times the searches made for it).
inline constexpr std::size_t ManyCalls = 63;
inline std::size_t CallsFor(double loopTicks, uint64_t budget) {
  const double held = static_cast<double>(budget) / 4 / std::max(loopTicks, 1.0);
  if (held <= static_cast<double>(MostCalls)) return MostCalls;
  return held >= static_cast<double>(ManyCalls) ? ManyCalls : static_cast<std::size_t>(held);
}

// What a repetition's one-off calls gave.
struct Outcome {
  std::vector<double> ticks;  // each call's ticks, the timer's cost taken out
  bool right = true;          // every call returned the expected result
  int64_t last = 0;           // the last call's result (the wrong one when not right)
};

// Times up to `most` calls, each after `separate()`: `clock()` reads the
// time-stamp counter (fenced), `call()` makes one call and returns its
// result, checked against `expected`. Stops after `least` calls once the
// loop's ticks, `separate()`'s included, pass `budget`. `timerCost` is taken
// out of every call's ticks (a call is never less than zero ticks).
template <class Clock, class Separate, class Call>
Outcome TimeOneOffs(Clock&& clock, Separate&& separate, Call&& call, int64_t expected, std::size_t most,
                    std::size_t least, uint64_t budget, uint64_t timerCost) {
  Outcome out;
  out.ticks.reserve(most);
  const uint64_t start = clock();
  for (std::size_t i = 0; i < most && (i < least || clock() - start < budget); ++i) {
    separate();
    const uint64_t begin = clock();
    const int64_t result = call();
    const uint64_t ticks = clock() - begin;
    out.last = result;
    if (result != expected) {
      out.right = false;
      return out;
    }
    out.ticks.push_back(ticks > timerCost ? static_cast<double>(ticks - timerCost) : 0.0);
  }
  return out;
}

// The ticks between two fenced reads of the time-stamp counter with nothing
// between them: the least of many, measured once per process.
uint64_t TimerCost();

// The least non-zero step between two reads of the time-stamp counter, once
// per process: 1 where the counter counts every tick; more where a host
// advances it in steps, and a single call's ticks come in its multiples.
uint64_t CounterStep();

// Reads one byte of every 64 of the first `bytes` of `text` in order and
// returns their sum: the same lines of the text, last read in the same
// order, as the search's own call before leaves in the caches.
uint64_t Touch(const char* text, int64_t bytes);

// A fenced read of the time-stamp counter: every instruction before it has
// finished, and none after it has started. Inline, so that the timed calls
// and TimerCost read the counter with the same instructions.
inline uint64_t FencedTicks() {
  _mm_lfence();
  const uint64_t ticks = __rdtsc();
  _mm_lfence();
  return ticks;
}

}  // namespace oneoff
