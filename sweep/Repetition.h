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
// The loop takes its gate, its clock and the step that moves the run to
// another processor as arguments, and the figure rule is a function of the
// batches alone, so that both are tested without a timed run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace repetition {

// Where a case's text lies once read: within one core's own caches, in the
// cache the cores share, or past the caches (streamed from memory).
enum class SizeClass { CoreCache, SharedCache, PastCaches };

// The size class of a text of `length` bytes, given the most that stays in
// one core's caches and the most that stays in the shared cache.
inline SizeClass SizeClassOf(int32_t length, int32_t coreCacheBytes, int32_t sharedCacheBytes) {
  return length > sharedCacheBytes ? SizeClass::PastCaches
         : length > coreCacheBytes ? SizeClass::SharedCache
                                   : SizeClass::CoreCache;
}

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
};

// The value a tenth of `values` are below (reorders them; 0 when empty).
double LowerDecile(std::vector<double>& values);

// The batches timed after the loop's own `planned` ones. Beyond the core's
// own caches a call reads its text from the shared cache or from memory,
// whose pace every program on the machine sets and which changes over longer
// stretches than a core's: there the lower decile draws on a longer stretch
// (twice as long from the shared cache, four times from memory).
std::size_t ExtraBatches(SizeClass size, std::size_t planned);

// Whether the disturbed batches are left out of the figure: when at least
// `wanted` batches were settled.
inline bool EnoughSettled(const std::vector<Batch>& batches, std::size_t wanted) {
  return static_cast<std::size_t>(std::count_if(batches.begin(), batches.end(),
                                                [](const Batch& b) { return b.settled; })) >= wanted;
}

// The figure of a repetition's batches: the lower decile of
// the settled ones when there are `wanted` of them, else of all. Past the
// caches the text streams from memory, whose pace the core's clock does not
// set: there a batch's cycles at the clock of the moment swing with the
// clock (by 5% to 15%) while its time does not, so the cycles are the ticks
// at `fullClock` (cycles per tick).
Figure FigureOf(const std::vector<Batch>& batches, std::size_t wanted, SizeClass size, double fullClock);

// What a repetition did, for its figure and the run's tally.
struct Outcome {
  std::vector<Batch> batches;
  int64_t last = 0;          // the result of the last call timed
  int64_t retaken = 0;       // batches timed again on an unshared core
  uint64_t retakeTicks = 0;  // ticks spent waiting and timing them
};

// The repetition's figure, or none when the last call timed answered other
// than `expected` (a contender right on its first call and wrong later gets
// no figure).
std::optional<Figure> Judge(const Outcome& outcome, int64_t expected, std::size_t wanted, SizeClass size,
                            double fullClock);

// How long a repetition may retake batches.
struct Retakes {
  std::size_t wanted;  // settled batches the figure wants
  uint64_t budget;     // ticks the repetition may spend waiting and retaking
  uint64_t moveAfter;  // ticks of waiting on a shared core before moving on
};

// Runs one repetition: `timeBatch()` times one batch and returns its ticks
// and last result; `keepRunning()` says whether the loop's own batches go on
// (Google Benchmark's count); `extra` more batches follow them; then batches
// are retaken while fewer than `retakes.wanted` were settled and the budget
// lasts. `gate` is the probe gate (Take, Settled, ClockDuring,
// WaitUntilUnshared), `clock()` the tick counter the budget is spent on, and
// `moveOn()` moves the run to another processor after a wait that found the
// core shared. `batchCalls` converts a batch's ticks to ticks per call.
template <class Gate, class Clock, class TimeBatch, class KeepRunning, class MoveOn>
Outcome Run(Gate& gate, Clock&& clock, TimeBatch&& timeBatch, KeepRunning&& keepRunning, std::size_t extra,
            int64_t batchCalls, const Retakes& retakes, MoveOn&& moveOn, std::size_t reserve = 0) {
  Outcome out;
  out.batches.reserve(reserve);
  std::size_t settled = 0;
  const auto keep = [&](uint64_t ticks, const auto& before, const auto& after) {
    const double perCall = static_cast<double>(ticks) / static_cast<double>(batchCalls);
    const bool steady = gate.Settled(before, after);
    out.batches.push_back({perCall, perCall * gate.ClockDuring(before, after), steady});
    settled += steady ? 1 : 0;
  };
  const auto timeOne = [&] {
    const auto [ticks, last] = timeBatch();
    out.last = last;
    return ticks;
  };
  // Each batch's probe before it is the one after the batch before.
  auto before = gate.Take();
  const auto timeNext = [&] {
    const uint64_t ticks = timeOne();
    const auto after = gate.Take();
    keep(ticks, before, after);
    before = after;
  };
  while (keepRunning()) timeNext();
  for (std::size_t more = extra; more > 0; --more) timeNext();
  while (settled < retakes.wanted && out.retakeTicks < retakes.budget) {
    const uint64_t begin = clock();
    decltype(before) fresh{};
    if (gate.WaitUntilUnshared(std::min(retakes.moveAfter, retakes.budget - out.retakeTicks), fresh)) {
      const uint64_t ticks = timeOne();
      keep(ticks, fresh, gate.Take());
      ++out.retaken;
    } else {
      moveOn();
    }
    out.retakeTicks += clock() - begin;
  }
  return out;
}

}  // namespace repetition
