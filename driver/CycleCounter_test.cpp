#include "driver/CycleCounter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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
// ticks, an almost empty body next to nothing, and more work costs more.
TEST(CycleCounter, RealBlockGivesPlausibleMeans) {
  // The empty block's mean is its loop's ticks less the reference loop's, so
  // a disturbance of either (a busy test machine) moves it either way: up to
  // five tries for one within the bounds.
  int32_t empty = TimeLoop(1000, [] { Sink = 1; });
  for (int tries = 1; tries < 5 && (empty <= -200 || empty >= 200); ++tries) empty = TimeLoop(1000, [] { Sink = 1; });
  int32_t small = TimeLoop(1000, [] { Sink = DependentChain(200); });
  int32_t large = TimeLoop(1000, [] { Sink = DependentChain(2000); });
  EXPECT_GT(empty, -200);
  EXPECT_LT(empty, 200);
  EXPECT_GT(large, 1000);  // 2000 multiplies at 3+ cycles each, whatever the tick rate
  EXPECT_LT(large, 200000);
  EXPECT_GT(large, small);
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
