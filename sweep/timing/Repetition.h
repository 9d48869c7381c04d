#pragma once
// One repetition of a case: its timed batches, the batches timed again when
// too few were settled, and the rule that turns them into the repetition's
// figure.
//
// A repetition runs in batches of the same number of calls, each timed on its
// own between two probes of the core (CoreProbes.h) and converted to cycles at
// the clock the probes measured. Its figure is that of the lower-decile batch
// among those the probes show settled (a tenth of them are faster), so that
// an interrupt, which slows a batch or two, does not move it, and a batch with
// the core shared with another program, a probe interrupted or the clock
// changing counts not at all. When fewer than the wanted count of batches
// were settled, more are timed, each once the core is unshared again, until
// the repetition's retake budget is spent; the figure then comes from every
// batch, and the disturbed ones count as kept disturbed.
//
// Each batch of the case can be paired with a batch of the floor (strlen
// over the same text) timed right after it, between the next two probes:
// a slowdown of the core that lasts longer than the pair (a shared core, a
// host that runs the process slower for seconds, a slower processor moved
// to) slows both halves, and cancels in their ratio. The case's ratio to the
// floor is the median of its pairs' ratios (PerFloor below).
//
// The loop takes its gate, its clock and the step that moves the run to
// another processor as arguments, and the figure rule is a function of the
// batches alone, so that both are tested without a timed run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sweep/machine/Caches.h"

namespace repetition {

// Where the case's text lies, as the machine's caches class it.
using ::SizeClass;

// One timed batch: ticks and cycles per call, and whether the probes around
// it showed the core unshared at one clock.
struct Batch {
  double ticks;
  double cycles;
  bool settled;
};

// The repetition's figure per call.
struct Figure {
  double ticksPerCall;
  double cyclesPerCall;
  double perFloor = 0;      // the ratio to the floor (PerFloor), 0 when unpaired
  double floorPerCall = 0;  // the floor's halves' figure by the same rule, 0 when unpaired
};

// The value a tenth of `values` are below (reorders them; 0 when empty).
double LowerDecile(std::vector<double>& values);
// The median of `values` (reorders them; of an even count, the mean of the
// middle two; 0 when empty).
double Median(std::vector<double>& values);
// The mean of the middle half of `values`: a quarter (rounded down) of them
// left out at each end; of fewer than four, their median (reorders them; 0
// when empty). Robust as a median is to a few calls far from the rest, yet
// not held to the values a coarse timer can give: on a counter that advances
// in steps, single calls of a few steps read as one step or the next, and a
// median stays on one of them however much the calls change, where the mean
// of the middle calls moves with the share that read the higher step.
double MiddleMean(std::vector<double>& values);

// The batches timed after the loop's own `planned` ones. Beyond the core's
// own caches a call reads its text from the shared cache or from memory,
// whose pace every program on the machine sets and which changes over longer
// stretches than a core's: there the lower decile draws on a longer stretch
// (twice as long from the shared cache, four times from memory).
std::size_t ExtraBatches(SizeClass size, std::size_t planned);

// Whether the disturbed batches are left out of the figure: when at least
// `wanted` batches were settled.
inline bool EnoughSettled(const std::vector<Batch>& batches, std::size_t wanted) {
  return static_cast<std::size_t>(
             std::count_if(batches.begin(), batches.end(), [](const Batch& b) { return b.settled; })) >= wanted;
}

// The figure of a repetition's batches: the lower decile of
// the settled ones when there are `wanted` of them, else of all. Past the
// caches the text streams from memory, whose pace the core's clock does not
// set: there a batch's cycles at the clock of the moment swing with the
// clock (by 5% to 15%) while its time does not, so the cycles are the ticks
// at `fullClock` (cycles per tick).
Figure FigureOf(const std::vector<Batch>& batches, std::size_t wanted, SizeClass size, double fullClock);

// The case's ratio to the floor over its pairs: `floors[i]` is the floor's
// batch timed right after `batches[i]`. It is the median of the pairs'
// ratios of cycles per call (of ticks past the caches, where cycles/call is
// ticks at the full clock), over the pairs whose halves were both settled
// when there are `wanted` of them, else over every pair. The median, not a
// decile: an interrupt or a shared core that hits one half of a pair moves
// its ratio up when it hits the case and down when it hits the floor, and
// the median is the figure that neither kind of outlier moves. 0 when there
// are no pairs.
double PerFloor(const std::vector<Batch>& batches, const std::vector<Batch>& floors, std::size_t wanted,
                SizeClass size);

// Whether the pair at `i` counts as settled: both its halves were.
inline bool PairSettled(const std::vector<Batch>& batches, const std::vector<Batch>& floors, std::size_t i) {
  return batches[i].settled && floors[i].settled;
}

// What a repetition did, for its figure and the run's tally.
struct Outcome {
  std::vector<Batch> batches;
  std::vector<Batch> floors;  // the floor's batch after each of `batches` (empty when unpaired)
  int64_t last = 0;           // the result of the last call timed
  int64_t retaken = 0;        // batches timed again on an unshared core
  uint64_t retakeTicks = 0;   // ticks spent waiting and timing them
};

// The repetition's figure, its ratio to the floor when paired, or none when
// the last call timed answered other than `expected` (a contender right on
// its first call and wrong later gets no figure).
std::optional<Figure> Judge(const Outcome& outcome, int64_t expected, std::size_t wanted, SizeClass size,
                            double fullClock);

// The settled batches a repetition of `planned` batches in its own loop
// wants: `target`, or all of them when it plans fewer (a short repetition, a
// quick run's or one whose calls are long), so that a repetition whose own
// batches all settled retakes none.
inline std::size_t WantedSettled(std::size_t planned, std::size_t target) { return std::min(planned, target); }

// The calls a repetition of a case makes in its own loop. Google Benchmark
// finds a case's count by trial: runs of growing counts, each a whole run of
// the case's body (its checks, its batches, its one-off calls), until one
// lasts the minimum time, and then it gives every repetition that count,
// aimed at 1.4 times the minimum. The case's first run instead measures one
// pair of batches (the case's and the floor's, with their probes: what
// Google Benchmark's timer holds of each) and asks for as many batches as
// fill `minTicks` times MinTimeMargin, so that its first trial already lasts
// the minimum time and is kept, and every repetition lasts about the
// minimum. The margin covers a first run a little faster than the measured
// pair; a trial that still falls short is followed by Google Benchmark's
// own next trial, whose larger count the repetitions then take.
inline constexpr double MinTimeMargin = 1.05;

// Calls of `batch` each that fill `minTicks` times MinTimeMargin at `pairTicks`
// a batch: whole batches, at least one (a batch longer than the minimum
// time: one). `minTicks` 0 (no minimum known): one batch, and Google
// Benchmark's trials find the count.
inline int64_t LeastCalls(double minTicks, double pairTicks, int64_t batch) {
  const double wanted = minTicks * MinTimeMargin / std::max(pairTicks, 1.0);
  const double batches = std::clamp(std::ceil(wanted), 1.0, 1e9 / static_cast<double>(std::max<int64_t>(batch, 1)));
  return static_cast<int64_t>(batches) * batch;
}

// The calls a run of the case makes: Google Benchmark's count for it
// (`maxIterations`, 1 on its first trial) rounded up to whole batches, and
// at least `least` (LeastCalls): every repetition after the first is given
// the count the first kept, which is then at least `least` already.
inline int64_t RunCalls(int64_t maxIterations, int64_t least, int64_t batch) {
  batch = std::max<int64_t>(batch, 1);
  return std::max((std::max<int64_t>(maxIterations, 1) + batch - 1) / batch * batch, least);
}

// The loop's own batches counted to Google Benchmark in one step: its first
// call asks `keepRunningBatch` (State::KeepRunningBatch) for all `calls`,
// which starts its timer, and says yes for each of the `batches` batches;
// the call after the last asks again, which stops the timer and says no.
// `calls` is at least the count Google Benchmark gave the run (RunCalls),
// so that the second ask finds none left.
class WholeCount {
 public:
  WholeCount(int64_t calls, std::size_t batches) : calls_(calls), left_(batches) {}
  template <class KeepRunningBatch>
  bool Next(KeepRunningBatch&& keepRunningBatch) {
    if (!started_) {
      started_ = true;
      if (!keepRunningBatch(calls_)) return false;
    }
    if (left_ == 0) return keepRunningBatch(calls_);
    --left_;
    return true;
  }

 private:
  int64_t calls_;
  std::size_t left_;
  bool started_ = false;
};

// How long a repetition may retake batches.
struct Retakes {
  std::size_t wanted;  // settled batches the figure wants
  uint64_t budget;     // ticks the repetition may spend waiting and retaking
  uint64_t moveAfter;  // ticks of waiting on a shared core before moving on
};

// The floor's half of each pair: `time()` times one batch of the floor and
// returns its ticks; `calls` is the calls in it (0: the repetition is not
// paired, and `time` is never called).
template <class TimeFloor>
struct Floor {
  TimeFloor time;
  int64_t calls;
};
template <class TimeFloor>
Floor(TimeFloor, int64_t) -> Floor<TimeFloor>;
inline auto Unpaired() {
  return Floor{[] { return uint64_t{0}; }, 0};
}

// Runs one repetition: `timeBatch()` times one batch and returns its ticks
// and last result; `keepRunning()` says whether the loop's own batches go on
// (Google Benchmark's count); `extra` more batches follow them; then batches
// are retaken while fewer than `retakes.wanted` were settled and the budget
// lasts. `gate` is the probe gate (Take, Settled, ClockDuring,
// WaitUntilUnshared), `clock()` the tick counter the budget is spent on, and
// `moveOn()` moves the run to another processor after a wait that found the
// core shared. `batchCalls` converts a batch's ticks to ticks per call.
// With a `floor` of some calls, every batch, the loop's, the extra ones and
// the retaken, is followed by a batch of the floor judged between the next
// two probes, and a batch counts as settled for the retakes when both
// halves of its pair are.
template <class Gate, class Clock, class TimeBatch, class KeepRunning, class MoveOn, class TimeFloor>
Outcome TimeRepetition(Gate& gate, Clock&& clock, TimeBatch&& timeBatch, KeepRunning&& keepRunning, std::size_t extra,
                       int64_t batchCalls, const Retakes& retakes, MoveOn&& moveOn, Floor<TimeFloor> floor,
                       std::size_t reserve = 0) {
  Outcome out;
  out.batches.reserve(reserve);
  if (floor.calls > 0) out.floors.reserve(reserve);
  std::size_t settled = 0;
  const auto judged = [&](uint64_t ticks, int64_t calls, const auto& before, const auto& after) {
    const double perCall = static_cast<double>(ticks) / static_cast<double>(calls);
    return Batch{perCall, perCall * gate.ClockDuring(before, after), gate.Settled(before, after)};
  };
  const auto timeOne = [&] {
    const auto [ticks, last] = timeBatch();
    out.last = last;
    return ticks;
  };
  // The pair's halves, each between two probes: the case's batch from
  // `before`, the floor's from the probe after it. Returns the last probe.
  const auto timePair = [&](const auto& before) {
    const uint64_t ticks = timeOne();
    const auto after = gate.Take();
    out.batches.push_back(judged(ticks, batchCalls, before, after));
    bool steady = out.batches.back().settled;
    if (floor.calls <= 0) {
      settled += steady ? 1 : 0;
      return after;
    }
    const uint64_t floorTicks = floor.time();
    const auto end = gate.Take();
    out.floors.push_back(judged(floorTicks, floor.calls, after, end));
    steady = steady && out.floors.back().settled;
    settled += steady ? 1 : 0;
    return end;
  };
  // Each batch's probe before it is the one after the batch (or pair) before.
  auto before = gate.Take();
  while (keepRunning()) before = timePair(before);
  for (std::size_t more = extra; more > 0; --more) before = timePair(before);
  while (settled < retakes.wanted && out.retakeTicks < retakes.budget) {
    const uint64_t begin = clock();
    decltype(before) fresh{};
    if (gate.WaitUntilUnshared(std::min(retakes.moveAfter, retakes.budget - out.retakeTicks), fresh)) {
      timePair(fresh);
      ++out.retaken;
    } else {
      moveOn();
    }
    out.retakeTicks += clock() - begin;
  }
  return out;
}

// An unpaired repetition.
template <class Gate, class Clock, class TimeBatch, class KeepRunning, class MoveOn>
Outcome TimeRepetition(Gate& gate, Clock&& clock, TimeBatch&& timeBatch, KeepRunning&& keepRunning, std::size_t extra,
                       int64_t batchCalls, const Retakes& retakes, MoveOn&& moveOn, std::size_t reserve = 0) {
  return TimeRepetition(gate, clock, timeBatch, keepRunning, extra, batchCalls, retakes, moveOn, Unpaired(), reserve);
}

}  // namespace repetition
