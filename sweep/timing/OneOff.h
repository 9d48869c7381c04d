#pragma once
// A repetition's one-off figure: what a call costs when it does not repeat
// the search made just before it.
//
// The repetition's batches (Repetition.h) call one search on one text with
// one needle back to back, and by the second call the branch predictor
// knows the search's way through the text: its figure is that of a search
// repeated. A user searches a text once for each needle. After its batches a
// repetition therefore times calls one at a time, each right after the
// scrambler (Scramble.h), which overwrites what the predictor learned, and
// outside the timed interval: a call's ticks run from a fenced read of the
// time-stamp counter to another after the call returns, less the cost of
// that pair of reads with nothing between them (TimerCost). The data caches
// hold the text as the batches left it, so the one-off figure differs from
// the repeated one by the predictor alone.
//
// The scrambler is the same code before every call, whatever the family,
// the text or the needle, so that the rule takes any case the sweep has:
// a second needle of the same kind on the same text exists for a real
// text's phrase but not for a synthetic family's text (built around its
// one needle) or a user's own needle, and a copy of the text at another
// address would teach the predictor the same way through it (its history
// follows the code's branches, not the data's address). What it costs: the
// scrambler takes tens of microseconds per call, and it overwrites what a
// program that searches often has taught the predictor of the search's own
// fixed path too (its set-up, its dispatch), which adds a few mispredicted
// branches to every call: a part of a call's cost on a text of a few
// hundred bytes, nothing to speak of on one of 64 KiB.
//
// The figure is the median of the calls' ticks: the cost of a call depends
// on what the scrambler's last outcomes left in the predictor, and the
// median is that of a typical one. Every call's result is checked; a wrong
// one ends the repetition's one-off calls and gives no figure.
//
// The loop takes its clock, its scrambler and its call as arguments, so that
// it is tested on scripted timings without a timed run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sweep/timing/Repetition.h"

namespace oneoff {

// The calls a repetition times one at a time: at most MostCalls, and no more
// once their ticks pass the budget (CaseRun.h), but at least LeastCalls: a
// call slower than the whole budget is its repetition's one-off figure
// alone, and the case's is the least of its repetitions' (the reporter's).
inline constexpr std::size_t MostCalls = 15, LeastCalls = 1;

// What a repetition's one-off calls gave.
struct Outcome {
  std::vector<double> ticks;  // each call's ticks, the timer's cost taken out
  bool right = true;          // every call returned the expected result
  int64_t last = 0;           // the last call's result (the wrong one when not right)
};

// Times up to `most` calls, each after `scramble()`: `clock()` reads the
// time-stamp counter (fenced), `call()` makes one call and returns its
// result, checked against `expected`. Stops after `least` calls once the
// calls' ticks pass `budget`. `timerCost` is taken out of every call's ticks
// (a call is never less than zero ticks).
template <class Clock, class Scramble, class Call>
Outcome TimeOneOffs(Clock&& clock, Scramble&& scramble, Call&& call, int64_t expected, std::size_t most,
                    std::size_t least, uint64_t budget, uint64_t timerCost) {
  Outcome out;
  out.ticks.reserve(most);
  uint64_t spent = 0;
  for (std::size_t i = 0; i < most && (i < least || spent < budget); ++i) {
    scramble();
    const uint64_t begin = clock();
    const int64_t result = call();
    const uint64_t ticks = clock() - begin;
    out.last = result;
    if (result != expected) {
      out.right = false;
      return out;
    }
    spent += ticks;
    out.ticks.push_back(ticks > timerCost ? static_cast<double>(ticks - timerCost) : 0.0);
  }
  return out;
}

// The ticks between two fenced reads of the time-stamp counter with nothing
// between them: the least of many, measured once per process.
uint64_t TimerCost();

// A fenced read of the time-stamp counter: every instruction before it has
// finished, and none after it has started.
uint64_t FencedTicks();

}  // namespace oneoff
