// The figure rule on batches of known ticks, and the repetition's loop on a
// scripted gate and clock: which batches count, which decile is taken, when
// the retakes stop (a short repetition wants only its own batches), and that
// a wrong answer while timed gives no figure; the pairs with the floor: a
// slowdown that hits both halves of a pair cancels in the ratio, one that hits
// the case alone does not, and the floor's half is per call of its own batch.
// The count of calls: a case's runs ask for the calls that fill the minimum
// time in whole batches, and count them to Google Benchmark in one step.
#include "sweep/timing/Repetition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using repetition::Batch;
using repetition::Figure;
using repetition::SizeClass;

// `count` batches of `ticks` per call at `clock` cycles per tick.
std::vector<Batch> Batches(std::size_t count, double ticks, bool settled, double clock = 1.5) {
  return std::vector<Batch>(count, Batch{ticks, ticks * clock, settled});
}

std::vector<Batch> Joined(std::initializer_list<std::vector<Batch>> parts) {
  std::vector<Batch> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(FigureRule, TakesTheLowerDecileOfTheBatchesThatCount) {
  // Twenty settled batches of 100 to 119 ticks: the minimum is 100, the lower
  // decile 102 (two are faster), the median 110. The disturbed batches are
  // faster still (a clock read too low) or slower (a shared core).
  std::vector<Batch> ramp;
  for (int i = 19; i >= 0; --i) ramp.push_back({100.0 + i, (100.0 + i) * 1.5, true});
  // Eleven settled: one short of the dozen wanted.
  std::vector<Batch> elevenSettled(ramp.begin(), ramp.begin() + 11);  // 119 down to 109

  struct {
    std::vector<Batch> batches;
    std::size_t wanted;
    SizeClass size;
    double ticks, cycles;
    const char* what;
  } const cases[] = {
      {ramp, 12, SizeClass::CoreCache, 102, 153, "the lower decile: not the minimum (100), not the median (110)"},
      {Joined({ramp, Batches(3, 50, false), Batches(3, 400, false)}), 12, SizeClass::CoreCache, 102, 153,
       "enough settled: the disturbed batches, fast or slow, are left out"},
      {Joined({Batches(1, 60, false), Batches(11, 200, true), Batches(1, 50, false)}), 12, SizeClass::CoreCache, 60, 90,
       "one fewer settled than wanted (budget spent): every batch counts, the decile of 13 is the 2nd"},
      {Joined({Batches(1, 60, false), Batches(12, 200, true), Batches(1, 50, false)}), 12, SizeClass::CoreCache, 200,
       300, "exactly the wanted count settled: the disturbed are left out"},
      {Joined({elevenSettled, Batches(10, 10, false)}), 11, SizeClass::CoreCache, 110, 165,
       "a short repetition wants no more than its own batches"},
      {Batches(10, 100, true, 1.2), 10, SizeClass::SharedCache, 100, 120,
       "in the shared cache: cycles at the clock measured (below full)"},
      {Batches(10, 100, true, 1.2), 10, SizeClass::PastCaches, 100, 200,
       "past the caches: ticks at the full clock, not the clock measured"},
      {Batches(10, 100, true, 1.2), 10, SizeClass::CoreCache, 100, 120, "in one core's caches: the clock measured"},
  };
  const double fullClock = 2.0;
  for (const auto& c : cases) {
    const Figure figure = repetition::FigureOf(c.batches, c.wanted, c.size, fullClock);
    EXPECT_DOUBLE_EQ(figure.ticksPerCall, c.ticks) << c.what;
    EXPECT_DOUBLE_EQ(figure.cyclesPerCall, c.cycles) << c.what;
  }
}

TEST(FigureRule, ExtraBatchesGrowPastEachCache) {
  EXPECT_EQ(repetition::ExtraBatches(SizeClass::CoreCache, 40), 0u);
  EXPECT_EQ(repetition::ExtraBatches(SizeClass::SharedCache, 40), 40u);
  EXPECT_EQ(repetition::ExtraBatches(SizeClass::PastCaches, 40), 120u);
}

// A gate whose judgement follows a script: the probes are numbered, and
// each batch, loop's or retaken, is settled as `settled` says in turn (then
// as `settledAfter`); each wait finds the core unshared as `unshared` says in
// turn (then as `unsharedAfter`) and spends the ticks it was given on the
// clock when it finds the core shared.
struct ScriptedGate {
  std::vector<bool> settled;
  bool settledAfter = true;
  std::vector<bool> unshared;
  bool unsharedAfter = true;
  uint64_t* clock = nullptr;
  int probes = 0, batches = 0, waits = 0;
  std::vector<uint64_t> waitBudgets;
  std::vector<std::pair<int, int>> judged;  // the probes each batch was judged between

  // A loop that never stops is let go after this many waits (and then
  // fails its counts) rather than hanging the test.
  static constexpr int GiveUp = 1000;

  int Take() { return ++probes; }
  bool Settled(int before, int after) {
    judged.emplace_back(before, after);
    if (waits > GiveUp) return true;
    const std::size_t i = static_cast<std::size_t>(batches++);
    return i < settled.size() ? settled[i] : settledAfter;
  }
  double ClockDuring(int, int) const { return 1.5; }
  bool WaitUntilUnshared(uint64_t budget, int& last) {
    waitBudgets.push_back(budget);
    last = ++probes;
    const std::size_t i = static_cast<std::size_t>(waits++);
    if (waits > GiveUp) return true;
    const bool free = i < unshared.size() ? unshared[i] : unsharedAfter;
    if (!free) *clock += budget;
    return free;
  }
};

struct Scripted {
  uint64_t now = 0;
  int calls = 0;  // batches timed
  int moves = 0;
  // Each batch takes 1000 ticks; its last call answers `right` until
  // `wrongFrom` batches were timed.
  int64_t right = 42;
  int wrongFrom = 1 << 30;

  template <class Gate>
  repetition::Outcome Run(Gate& gate, int loopBatches, std::size_t extra, const repetition::Retakes& retakes) {
    gate.clock = &now;
    int left = loopBatches;
    return repetition::TimeRepetition(
        gate, [this] { return now; },
        [this] {
          now += 1000;
          const int64_t answer = calls++ < wrongFrom ? right : -1;
          return std::pair<uint64_t, int64_t>{1000, answer};
        },
        [&left] { return left-- > 0; }, extra, 10, retakes, [this] { ++moves; });
  }
};

TEST(RepetitionLoop, RetakesUntilEnoughAreSettledOrTheBudgetIsSpent) {
  struct {
    std::vector<bool> settled;
    bool settledAfter;
    std::vector<bool> unshared;
    bool unsharedAfter;
    std::size_t extra;
    uint64_t budget;
    int batches, retaken, moves;
    const char* what;
    std::size_t planned = 12;  // the loop's own batches; the target is a dozen
  } const cases[] = {
      {{}, true, {}, true, 0, 1000000, 12, 0, 0, "twelve settled in the loop: nothing retaken"},
      {{false}, true, {}, true, 0, 1000000, 13, 1, 0, "one disturbed: one more batch, not more"},
      {{false, true, false},
       true,
       {false, true},
       true,
       0,
       1000000,
       14,
       2,
       1,
       "a wait that finds the core shared moves the run on, then retakes"},
      {{}, true, {}, true, 8, 1000000, 20, 0, 0, "past the caches: the extra batches after the loop"},
      {{}, false, {}, false, 0, 50000, 12, 0, 13, "a core that stays shared: the waits stop at the budget"},
      {{}, false, {}, true, 0, 5500, 18, 6, 0, "disturbed retakes: the budget of 5.5 batches stops them"},
      {{}, true, {}, true, 0, 1000000, 4, 0, 0, "four planned, all settled: a short repetition wants only those", 4},
      {{false}, true, {}, true, 0, 1000000, 5, 1, 0, "four planned, one disturbed: one retaken", 4},
      {std::vector<bool>(9, false), true, {}, true, 0, 1000000, 21, 1, 0, "twenty planned, 11 settled: 12 wanted", 20},
  };
  for (const auto& c : cases) {
    ScriptedGate gate;
    gate.settled = c.settled;
    gate.settledAfter = c.settledAfter;
    gate.unshared = c.unshared;
    gate.unsharedAfter = c.unsharedAfter;
    Scripted run;
    const repetition::Outcome out =
        run.Run(gate, static_cast<int>(c.planned), c.extra, {repetition::WantedSettled(c.planned, 12), c.budget, 4000});
    EXPECT_EQ(static_cast<int>(out.batches.size()), c.batches) << c.what;
    EXPECT_EQ(out.retaken, c.retaken) << c.what;
    EXPECT_EQ(run.moves, c.moves) << c.what;
    EXPECT_LE(out.retakeTicks, c.budget + 4000) << c.what;
    for (const Batch& b : out.batches) EXPECT_DOUBLE_EQ(b.ticks, 100) << c.what;  // 1000 ticks over 10 calls
  }

  // Waiting on a shared core: each wait gets at most the move's stretch, and
  // never more than what is left of the budget.
  ScriptedGate shared;
  shared.settledAfter = false;
  shared.unsharedAfter = false;
  Scripted run;
  const repetition::Outcome out = run.Run(shared, 12, 0, {12, 10000, 4000});
  EXPECT_EQ(shared.waitBudgets, (std::vector<uint64_t>{4000, 4000, 2000}));
  EXPECT_EQ(out.retakeTicks, 10000u);
  EXPECT_EQ(run.moves, 3);
}

TEST(RepetitionLoop, EachBatchIsJudgedBetweenTheProbesAroundIt) {
  // Probes are numbered as taken: the first before the loop, one after each
  // batch. Three loop batches, one of them disturbed, and a dozen wanted: the
  // first wait finds the core shared (probe 5), the second unshared (probe 6),
  // and the retaken batch lies between that probe and the next.
  ScriptedGate gate;
  gate.settled = {true, false, true};
  gate.unshared = {false, true};
  gate.settledAfter = true;
  Scripted run;
  const repetition::Outcome out = run.Run(gate, 3, 0, {3, 1000000, 4000});
  EXPECT_EQ(out.retaken, 1);
  EXPECT_EQ(gate.judged, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {6, 7}}));
}

TEST(RepetitionLoop, AnAnswerThatTurnsWrongWhileTimedGivesNoFigure) {
  struct {
    int wrongFrom;
    std::vector<bool> settled;
    bool figure;
    const char* what;
  } const cases[] = {
      {1 << 30, {}, true, "right throughout"},
      {5, {}, false, "wrong from the sixth batch on"},
      {11, {}, false, "wrong in the loop's last batch only"},
      {12, {false}, false, "wrong in the batch retaken after the loop only"},
  };
  for (const auto& c : cases) {
    ScriptedGate gate;
    gate.settled = c.settled;
    Scripted run;
    run.wrongFrom = c.wrongFrom;
    const repetition::Outcome out = run.Run(gate, 12, 0, {12, 100000, 4000});
    const auto figure = repetition::Judge(out, 42, 12, SizeClass::CoreCache, 2.0);
    EXPECT_EQ(figure.has_value(), c.figure) << c.what;
  }
}

// Pairs of a case's batch and the floor's: `count` of each, the case at
// `own` ticks per call and the floor at `floor`, at 1.5 cycles per tick.
struct Pairs {
  std::vector<Batch> own, floor;
  Pairs& Add(std::size_t count, double ownTicks, double floorTicks, bool ownSettled = true, bool floorSettled = true) {
    for (std::size_t i = 0; i < count; ++i) {
      own.push_back({ownTicks, ownTicks * 1.5, ownSettled});
      floor.push_back({floorTicks, floorTicks * 1.5, floorSettled});
    }
    return *this;
  }
};

TEST(FloorRatio, TheMedianOfThePairsRatios) {
  struct {
    Pairs pairs;
    std::size_t wanted;
    SizeClass size;
    double perFloor;
    const char* what;
  } const cases[] = {
      {Pairs().Add(12, 300, 100), 12, SizeClass::CoreCache, 3, "steady: the case costs three floors"},
      {Pairs().Add(6, 300, 100).Add(6, 600, 200), 12, SizeClass::CoreCache, 3,
       "half the pairs on a core twice as slow, both halves slowed: it cancels"},
      {Pairs().Add(5, 300, 100).Add(7, 600, 100), 12, SizeClass::CoreCache, 6,
       "most pairs with the case alone twice as slow: the ratio doubles"},
      {Pairs().Add(8, 300, 100).Add(2, 900, 100).Add(2, 300, 300), 12, SizeClass::CoreCache, 3,
       "a few pairs with one half interrupted, either half: the median holds"},
      {Pairs().Add(12, 300, 100).Add(4, 900, 100, false).Add(4, 300, 50, true, false), 12, SizeClass::CoreCache, 3,
       "enough settled pairs: a pair with either half disturbed is left out"},
      {Pairs().Add(11, 300, 100).Add(4, 900, 100, false).Add(4, 900, 100, true, false), 12, SizeClass::CoreCache, 3,
       "one short of the settled pairs wanted: every pair counts (8 of 19 at 9)"},
      {Pairs().Add(10, 300, 100).Add(10, 400, 100), 12, SizeClass::CoreCache, 3.5,
       "an even count: the mean of the middle two"},
      {Pairs(), 12, SizeClass::CoreCache, 0, "unpaired: no ratio"},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(repetition::PerFloor(c.pairs.own, c.pairs.floor, c.wanted, c.size), c.perFloor) << c.what;

  // Past the caches the ratio is in ticks, as the figure is: the clock the
  // probes measured around each half does not enter it.
  std::vector<Batch> own(12, Batch{300, 300 * 1.2, true}), floor(12, Batch{100, 100 * 1.5, true});
  EXPECT_DOUBLE_EQ(repetition::PerFloor(own, floor, 12, SizeClass::PastCaches), 3);
  EXPECT_DOUBLE_EQ(repetition::PerFloor(own, floor, 12, SizeClass::CoreCache), 2.4);
}

// A host whose pace changes over time: every tick of work from `from` on
// takes `factor` ticks, for the case's batches and (when `floorToo`) the
// floor's alike.
struct SlowHost {
  uint64_t now = 0;
  uint64_t from = 1 << 30;
  double factor = 1;
  bool floorToo = true;
  int calls = 0;

  uint64_t Work(uint64_t ticks, bool slowed) {
    const auto spent = static_cast<uint64_t>(static_cast<double>(ticks) * (slowed && now >= from ? factor : 1));
    now += spent;
    return spent;
  }

  repetition::Outcome Run(ScriptedGate& gate, int loopBatches, const repetition::Retakes& retakes,
                          int64_t floorCalls = 10) {
    gate.clock = &now;
    int left = loopBatches;
    // The case's batch of 10 calls takes 3000 ticks; the floor's, of `floorCalls` calls, 1000.
    return repetition::TimeRepetition(
        gate, [this] { return now; },
        [this] {
          ++calls;
          return std::pair<uint64_t, int64_t>{Work(3000, true), 42};
        },
        [&left] { return left-- > 0; }, 0, 10, retakes, [] {},
        repetition::Floor{[this] { return Work(1000, floorToo); }, floorCalls});
  }
};

TEST(PairedLoop, ASlowdownOfBothHalvesCancelsOneOfTheCaseAloneDoesNot) {
  struct {
    uint64_t from;
    double factor;
    bool floorToo;
    int64_t floorCalls;
    double perFloor, cycles, floorCycles;
    const char* what;
  } const cases[] = {
      {1 << 30, 1, true, 10, 3, 450, 150, "a steady host: three floors, 300 ticks a call"},
      {4000, 2, true, 10, 3, 900, 300, "the host twice as slow from the second pair on, for both: the ratio holds"},
      {4000, 2, false, 10, 6, 900, 150, "the case alone twice as slow from the second pair on: the ratio doubles"},
      {40000, 2, true, 10, 3, 450, 150, "slowed for the last few pairs: neither figure moves"},
      {1 << 30, 1, true, 20, 6, 450, 75,
       "the floor's batch of twice the case's calls: its ticks over its own calls, 50 a call"},
      {1 << 30, 1, true, 4, 1.2, 450, 375, "the floor's batch of fewer calls than the case's: 250 ticks a call"},
  };
  for (const auto& c : cases) {
    ScriptedGate gate;
    SlowHost host;
    host.from = c.from;
    host.factor = c.factor;
    host.floorToo = c.floorToo;
    const repetition::Outcome out = host.Run(gate, 12, {12, 100000, 4000}, c.floorCalls);
    ASSERT_EQ(out.batches.size(), 12u) << c.what;
    ASSERT_EQ(out.floors.size(), 12u) << c.what;
    const auto figure = repetition::Judge(out, 42, 12, SizeClass::CoreCache, 2.0);
    ASSERT_TRUE(figure.has_value()) << c.what;
    EXPECT_DOUBLE_EQ(figure->perFloor, c.perFloor) << c.what;
    EXPECT_DOUBLE_EQ(figure->cyclesPerCall, c.cycles) << c.what;
    EXPECT_DOUBLE_EQ(figure->floorPerCall, c.floorCycles) << c.what;
  }
}

TEST(PairedLoop, EachHalfIsJudgedBetweenItsOwnProbesAndBothMustBeSettled) {
  // Two loop pairs, the second's floor half disturbed, two settled pairs
  // wanted: one pair is retaken after a wait (probe 6). Probes: 1 before
  // the loop, 2 after the first case batch, 3 after its floor, and so on.
  ScriptedGate gate;
  gate.settled = {true, true, true, false};
  SlowHost host;
  const repetition::Outcome out = host.Run(gate, 2, {2, 100000, 4000});
  EXPECT_EQ(out.retaken, 1);
  EXPECT_EQ(out.batches.size(), 3u);
  EXPECT_EQ(out.floors.size(), 3u);
  EXPECT_EQ(gate.judged, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 7}, {7, 8}}));
  EXPECT_TRUE(out.batches[1].settled);
  EXPECT_FALSE(out.floors[1].settled);

  // Unpaired (no calls in the floor's batch): the floor is never timed.
  ScriptedGate alone;
  SlowHost unpaired;
  const repetition::Outcome single = unpaired.Run(alone, 12, {12, 100000, 4000}, 0);
  EXPECT_TRUE(single.floors.empty());
  EXPECT_EQ(unpaired.now, 12u * 3000u);
  EXPECT_EQ(repetition::Judge(single, 42, 12, SizeClass::CoreCache, 2.0)->perFloor, 0);
}

}  // namespace

// Google Benchmark's State as its KeepRunningBatch counts: the count of the
// run (`max`), taken in asks of `n`; the first ask starts the timer, an ask
// that finds fewer than `n` left takes what is left (and counts `n`), and an
// ask that finds none stops the timer and says no. After the run, Google
// Benchmark requires at least `max` iterations counted.
class CountingState {
 public:
  explicit CountingState(int64_t max, bool failed = false) : max_(max), failed_(failed) {}
  bool KeepRunningBatch(int64_t n) {
    ++asks_;
    if (total_ >= n) {
      total_ -= n;
      return true;
    }
    if (!started_) {
      started_ = true;
      total_ = failed_ ? 0 : max_;
      if (!failed_ && total_ >= n) {
        total_ -= n;
        return true;
      }
    }
    if (total_ != 0) {
      leftover_ = n - total_;
      total_ = 0;
      return true;
    }
    stopped_ = true;
    return false;
  }
  int64_t iterations() const { return started_ ? max_ - total_ + leftover_ : 0; }
  int asks() const { return asks_; }
  bool stopped() const { return stopped_; }

 private:
  int64_t max_, total_ = 0, leftover_ = 0;
  bool failed_, started_ = false, stopped_ = false;
  int asks_ = 0;
};

TEST(CallCount, TheLeastCallsFillTheMinimumTimeInWholeBatches) {
  using repetition::LeastCalls;
  struct {
    double minTicks, pairTicks;
    int64_t batch, calls;
    const char* what;
  } const cases[] = {
      {1000, 100, 7, 11 * 7, "1000 ticks at the margin: 10.5 pairs, rounded up to 11 batches"},
      {950, 100, 7, 10 * 7, "9.975 pairs at the margin: ten batches"},
      {1000, 5000, 1, 1, "a pair longer than the minimum time: one batch"},
      {0, 100, 7, 7, "no minimum known: one batch, and Google Benchmark's trials find the count"},
      {1000, 0, 3, 1050 * 3, "a pair measured at 0 ticks counts as 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(LeastCalls(c.minTicks, c.pairTicks, c.batch), c.calls) << c.what;
}

TEST(CallCount, ARunTakesGoogleBenchmarksCountInWholeBatchesAndAtLeastTheLeast) {
  using repetition::RunCalls;
  struct {
    int64_t maxIterations, least, batch, calls;
    const char* what;
  } const cases[] = {
      {1, 70, 7, 70, "the first trial (a count of 1): the least"},
      {70, 70, 7, 70, "a later repetition, given the count the first kept"},
      {100, 70, 7, 105, "a second trial's larger count, rounded up to whole batches"},
      {3, 0, 4, 4, "no least: Google Benchmark's count in whole batches"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunCalls(c.maxIterations, c.least, c.batch), c.calls) << c.what;
    EXPECT_EQ(RunCalls(c.maxIterations, c.least, c.batch) % c.batch, 0) << c.what;
  }
}

TEST(CallCount, TheLoopCountsItsBatchesToGoogleBenchmarkInOneStep) {
  struct {
    int64_t maxIterations, least, batch;
    bool failed;
    std::size_t batches;
    const char* what;
  } const cases[] = {
      {1, 70, 7, false, 10, "the first trial: ten batches, not the one Google Benchmark's count of 1 asks"},
      {70, 70, 7, false, 10, "a repetition given the count the first kept"},
      {100, 70, 7, false, 15, "a larger count: its batches"},
      {1, 7, 7, false, 1, "a single batch"},
      {70, 70, 7, true, 0, "a run already failed (Google Benchmark's count is then 0): no batch"},
  };
  for (const auto& c : cases) {
    CountingState state(c.maxIterations, c.failed);
    const int64_t calls = repetition::RunCalls(c.maxIterations, c.least, c.batch);
    repetition::WholeCount count(calls, static_cast<std::size_t>(calls / c.batch));
    std::size_t batches = 0;
    while (count.Next([&](int64_t n) { return state.KeepRunningBatch(n); })) ++batches;
    EXPECT_EQ(batches, c.batches) << c.what;
    EXPECT_TRUE(state.stopped()) << c.what << ": the timer stopped";
    EXPECT_EQ(state.asks(), c.failed ? 1 : 2) << c.what << ": one ask to start, one to stop";
    if (!c.failed) {
      EXPECT_EQ(state.iterations(), calls) << c.what << ": Google Benchmark counts the calls made";
      EXPECT_GE(state.iterations(), c.maxIterations) << c.what << ": at least the count it gave";
    }
  }
}
