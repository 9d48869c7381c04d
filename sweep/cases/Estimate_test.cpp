/*
 * Checks the estimate's arithmetic, the limit for a large text and the full wording of the line on
 * fixed numbers, so that no clock or file is read.
 */
#include "sweep/cases/Estimate.h"

#include <gtest/gtest.h>

namespace {

using sweep::RunShape;

TEST(Estimate, TheLeastTimeTheCallsOfALargeTextTake) {
  const struct {
    RunShape shape;
    double read, least;
    bool large;
    const char* what;
  } cases[] = {
      {{151, 151, 3, 0.001}, 0.031, 151 * 3 * 0.031 + 151 * 3 * 0.001, true, "a read past the minimum: it counts"},
      {{10, 20, 5, 0.005}, 0.001, 30 * 5 * 0.005, false, "a read under the minimum: the minimum counts"},
      {{10, 0, 5, 0.005}, 0.005, 10 * 5 * 0.005, true, "a read of the minimum exactly is large"},
      {{0, 0, 5, 0.005}, 1, 0, false, "no case selected: nothing to say"},
  };
  for (const auto& c : cases) {
    // The expected sums are built in another order than the function's, so the comparison allows
    // for rounding in the last places.
    EXPECT_DOUBLE_EQ(sweep::LeastSeconds(c.shape, c.read), c.least) << c.what;
    EXPECT_EQ(sweep::LargeText(c.shape, c.read), c.large) << c.what;
  }
  // 453 * 0.031 + 453 * 0.001 is 14.496 s, which the line gives as 14 s.
  EXPECT_EQ(sweep::EstimateLine("'big.log' (286.1 MiB)", {151, 151, 3, 0.001}, 0.031),
            "'big.log' (286.1 MiB): one read of it takes 31 ms here; 151 of its 302 cases read it whole at every "
            "call, 3 repetitions each: the run takes at least 14 s, and longer for every search slower than a read "
            "(a --benchmark_filter or a shorter file takes less)");
}

}  // namespace
