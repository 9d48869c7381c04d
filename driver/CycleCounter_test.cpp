#include "driver/CycleCounter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace {
TEST(RoundedQuotient, NearestWithTiesToEven) {
  const struct {
    int64_t count;
    int32_t n;
    int64_t mean;
  } cases[] = {
      // A grid of cases, as written.
      // clang-format off
      {250, 100, 2},   {350, 100, 4},   {149, 100, 1},    {151, 100, 2},     {-150, 100, -2},
      {-250, 100, -2}, {-151, 100, -2}, {-149, 100, -1},  {300, 100, 3},     {-300, 100, -3},
      {0, 100000, 0},  {7, 1, 7},       {50, 100, 0},     {-50, 100, 0},     {150, 100, 2},
      {1, 2, 0},       {3, 2, 2},       {-3, 2, -2},      {INT64_MAX, 1, INT64_MAX},
      {INT64_MIN, 1, INT64_MIN},        {INT64_MAX, INT32_MAX, 4294967298}, {1000000, 100000, 10},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(RoundedQuotient(c.count, c.n), c.mean) << c.count << " / " << c.n;
}

// The mean keeps the low 32 bits of a quotient that does not fit.
TEST(RoundedQuotient, LowBitsOfLargeQuotient) {
  int64_t quotient = RoundedQuotient(int64_t{1} << 40, 1);
  EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(quotient)), 0);
}

volatile uint32_t Sink;

[[gnu::noinline]] uint32_t DependentChain(uint32_t rounds) {
  uint32_t x = Sink;
  for (uint32_t i = 0; i < rounds; ++i) {
    x = x * 2654435761u + i;
    asm volatile("" : "+r"(x));  // keep every multiply
  }
  return x;
}

// A real block: a body of 2000 dependent multiplies costs several thousand
// ticks, an almost empty body next to nothing, and ten times the work costs
// more. Each is judged by its order of magnitude, never by a tight bound: a
// busy machine stretches a timed loop (a larger mean) or its reference loop
// (a smaller one), so a try whose means are out of bounds is taken again, up
// to ten times. A counter that is wrong is wrong on every try.
TEST(CycleCounter, RealBlockGivesPlausibleMeans) {
  struct Try {
    int32_t empty, small, large;
    bool Plausible() const {
      return empty > -200 && empty < 200      // next to nothing
             && large > 1000                  // 2000 multiplies at 3+ cycles each, whatever the tick rate
             && large < 200000                // and not a total left undivided
             && large > 2 * int64_t{small};  // ten times the work, at any clock the two tries ran at
    }
  };
  std::string tries;
  bool plausible = false;
  for (int round = 0; round < 10 && !plausible; ++round) {
    Try t{};
    t.empty = TimeLoop(1000, [] { Sink = 1; });
    t.small = TimeLoop(1000, [] { Sink = DependentChain(200); });
    t.large = TimeLoop(1000, [] { Sink = DependentChain(2000); });
    plausible = t.Plausible();
    tries += " (" + std::to_string(t.empty) + ", " + std::to_string(t.small) + ", " + std::to_string(t.large) + ")";
  }
  EXPECT_TRUE(plausible) << "means (empty, 200, 2000 multiplies) of each try:" << tries;
  EXPECT_EQ(LoopCount, 1000);
  EXPECT_EQ(LoopCounter, 0u);
}

TEST(CycleCounter, BodyRunsExactlyNTimes) {
  static int runs;
  runs = 0;
  (void)TimeLoop(1, [] { ++runs; });
  EXPECT_EQ(runs, 1);
  runs = 0;
  (void)TimeLoop(777, [] { ++runs; });
  EXPECT_EQ(runs, 777);
}

TEST(CycleCounter, PriorityIsNormalAfterEveryBlock) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged process can go back from nice 5 to 0";
  ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 5), 0);
  (void)TimeLoop(10, [] { Sink = 2; });
  errno = 0;
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 0);
  EXPECT_EQ(errno, 0);
}
}  // namespace
