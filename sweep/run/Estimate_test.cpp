/*
 * Fixes the bar for a large text, a read equal to the minimum time included, and the exact wording
 * of the two console lines, so a change to their text, rounding or plurals has to be made here
 * too.
 */
#include "sweep/run/Estimate.h"

#include <gtest/gtest.h>

namespace {

TEST(Estimate, ALargeTextAndTheLeastTimeOfItsRun) {
  const struct {
    double read, minTime;
    bool large;
  } cases[] = {{0.031, 0.001, true}, {0.001, 0.005, false}, {0.005, 0.005, true}};
  for (const auto& c : cases) EXPECT_EQ(sweep::LargeText(c.read, c.minTime), c.large) << c.read;
  EXPECT_EQ(sweep::PreparingLine("'big.log' (286.1 MiB)", 302, 0.031),
            "'big.log' (286.1 MiB): one read of it takes 31 ms here; preparing its 302 cases (a reference answer "
            "and a first call each)");
  // One case takes the singular, and 2.5 is past the limit for milliseconds.
  EXPECT_EQ(sweep::PreparingLine("'f'", 1, 2.5),
            "'f': one read of it takes 3 s here; preparing its 1 case (a reference answer and a first call each)");
  EXPECT_EQ(sweep::EstimateLine(302, 3, 70),
            "the 302 cases took 1 min 10 s to prepare; each of their 3 repetitions calls every search at least as "
            "often, so the run takes at least 3 min 30 s (a --benchmark_filter or a shorter file takes less)");
}

}  // namespace
