// The one-off calls on scripted timings: a contender whose cost depends on
// having just made the same search is told apart from one whose cost does
// not, every call's result is checked, and the budget bounds the calls.
#include "sweep/timing/OneOff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A scripted machine: a clock that the calls and the separating step
// advance, and a contender that costs `trained` ticks when the call before
// it, with nothing between, was its own search, and `cold` ticks after the
// other needles' searches.
struct Scripted {
  uint64_t now = 1000;
  uint64_t trained, cold;
  uint64_t separating = 0;  // the ticks of the other needles' searches
  bool warm = false;        // the predictor holds this search's way
  int separations = 0, calls = 0;
  int64_t answer = 7;
  int wrongAt = -1;  // the call (from 0) that answers wrong, or none

  uint64_t Clock() const { return now; }
  void Separate() {
    now += separating;
    warm = false;
    ++separations;
  }
  int64_t Call() {
    now += warm ? trained : cold;
    warm = true;
    return calls++ == wrongAt ? answer + 1 : answer;
  }
  // The repeated figure's way: calls back to back, per call.
  double Repeated(int n) {
    const uint64_t begin = now;
    for (int i = 0; i < n; ++i) Call();
    return static_cast<double>(now - begin) / n;
  }
  oneoff::Outcome OneOffs(std::size_t most, std::size_t least, uint64_t budget, uint64_t timerCost = 0) {
    return oneoff::TimeOneOffs([this] { return Clock(); }, [this] { Separate(); }, [this] { return Call(); }, answer,
                               most, least, budget, timerCost);
  }
};

TEST(OneOff, TellsAContenderThatLearnsTheTextFromOneThatDoesNot) {
  struct {
    uint64_t trained, cold;
    double repeated, oneOff;
    const char* what;
  } const cases[] = {
      {100, 400, 100.3, 400, "learns the text: cheap repeated, dear one-off"},
      {250, 250, 250, 250, "does not: both figures alike"},
  };
  for (const auto& k : cases) {
    Scripted m{.trained = k.trained, .cold = k.cold};
    m.Call();  // the check and the batches before the one-off calls
    const double repeated = m.Repeated(1000);
    oneoff::Outcome out = m.OneOffs(15, 1, 1000000);
    ASSERT_TRUE(out.right) << k.what;
    EXPECT_EQ(out.ticks.size(), 15u) << k.what;
    EXPECT_EQ(m.separations, 15) << k.what << ": the others' searches before every call";
    EXPECT_NEAR(repeated, k.repeated, 1) << k.what;
    EXPECT_DOUBLE_EQ(repetition::Median(out.ticks), k.oneOff) << k.what;
  }
}

TEST(OneOff, TakesTheTimersCostOutAndNeverGoesBelowZero) {
  Scripted m{.trained = 50, .cold = 50};
  oneoff::Outcome out = m.OneOffs(3, 1, 1000000, 20);
  EXPECT_EQ(out.ticks, (std::vector<double>{30, 30, 30}));
  Scripted fast{.trained = 10, .cold = 10};
  out = fast.OneOffs(3, 1, 1000000, 20);
  EXPECT_EQ(out.ticks, (std::vector<double>{0, 0, 0}));
}

TEST(OneOff, AWrongResultEndsTheCallsAndIsReported) {
  Scripted m{.trained = 10, .cold = 10, .wrongAt = 4};
  const oneoff::Outcome out = m.OneOffs(15, 1, 1000000);
  EXPECT_FALSE(out.right);
  EXPECT_EQ(out.last, m.answer + 1);
  EXPECT_EQ(m.calls, 5) << "no call after the wrong one";
  EXPECT_EQ(out.ticks.size(), 4u) << "the wrong call gives no time";
}

TEST(OneOff, TheBudgetBoundsTheCallsButNotBelowTheLeast) {
  struct {
    uint64_t cost, separating, budget;
    std::size_t least, calls;
    const char* what;
  } const cases[] = {
      {100, 0, 1000000, 1, 15, "cheap calls: the most"},
      {100, 0, 450, 1, 5, "the budget passed after the fifth call"},
      {100, 0, 500, 1, 5, "the budget reached exactly: no more"},
      {100, 100, 450, 1, 3, "the separating searches count against the budget"},
      {5000, 0, 1000, 1, 1, "one call past the whole budget: that one alone"},
      {5000, 0, 1000, 3, 3, "the least, whatever the budget"},
  };
  for (const auto& k : cases) {
    Scripted m{.trained = k.cost, .cold = k.cost, .separating = k.separating};
    EXPECT_EQ(m.OneOffs(15, k.least, k.budget).ticks.size(), k.calls) << k.what;
  }
}

TEST(OneOff, MedianOfOddAndEvenCounts) {
  std::vector<double> odd{5, 1, 9}, even{4, 1, 3, 100}, none;
  EXPECT_DOUBLE_EQ(repetition::Median(odd), 5);
  EXPECT_DOUBLE_EQ(repetition::Median(even), 3.5);
  EXPECT_DOUBLE_EQ(repetition::Median(none), 0);
}

TEST(OneOff, TheMiddleMeanLeavesOutTheEndsAndMovesBetweenTheTimersSteps) {
  const struct {
    std::vector<double> values;
    double mean;
    const char* what;
  } cases[] = {
      {{}, 0, "no calls"},
      {{5, 1, 9}, 5, "fewer than four: their median"},
      {{4, 1, 3, 100}, 3.5, "a quarter left out at each end"},
      {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1e6}, 100, "a call far from the rest moves nothing"},
      {{130, 130, 130, 130, 130, 130, 130, 130, 130, 156, 156, 156, 156, 156, 156}, (6 * 130 + 3 * 156) / 9.0,
       "calls read as one step of the counter or the next"},
  };
  for (const auto& k : cases) {
    std::vector<double> values = k.values;
    EXPECT_DOUBLE_EQ(repetition::MiddleMean(values), k.mean) << k.what;
  }
  // One more of fifteen calls reading the higher step: the median stays on
  // the lower one, the middle mean moves.
  std::vector<double> before(9, 130.0), after(8, 130.0);
  before.insert(before.end(), 6, 156.0);
  after.insert(after.end(), 7, 156.0);
  std::vector<double> b = before, a = after;
  EXPECT_DOUBLE_EQ(repetition::Median(b), repetition::Median(a));
  EXPECT_GT(repetition::MiddleMean(after), repetition::MiddleMean(before));
}

}  // namespace

TEST(OneOff, TimesMoreCallsOnlyWhereAQuarterOfTheBudgetHoldsThem) {
  struct {
    double loopTicks;
    uint64_t budget;
    std::size_t calls;
  } const cases[] = {
      {1000, 4000000, 63},  // a quarter holds 1000: the most
      {1000, 100000, 25},   // a quarter holds 25
      {1000, 60000, 15},    // a quarter holds 15: no more than ever
      {1e9, 1000, 15},      // slower than the budget: the budget ends them
      {0, 1000, 63},        // no estimate of the call: counted as one tick
  };
  for (const auto& k : cases) {
    EXPECT_EQ(oneoff::CallsFor(k.loopTicks, k.budget), k.calls) << k.loopTicks << " ticks, budget " << k.budget;
  }
}
