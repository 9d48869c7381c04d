// The summary's arithmetic on chosen accumulators, each row picked so that a
// plausible wrong formula gives other figures than the report's: a quarter of
// the four InstrCi averages (or the wrong pairs halved) in place of the three
// halvings, rounding to nearest in place of rounding down, an unsigned or
// reversed difference where the composite is the larger, signed arithmetic on
// accumulators at or past 2^31. The expected figures are literals, worked out
// by hand, not recomputed here.
#include "driver/Summary.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
// Every cell a row does not set holds this; its average is 466991069. A
// formula that reads the wrong cell picks it up and misses the row's figures.
constexpr uint32_t Other = 0xDEADBEEF;

TEST(Summary, ChosenAccumulators) {
  const struct {
    const char* what;
    uint32_t finstr, ci1s, ci2s, ci1L, ci2L, bmShort;            // accumulators of tests 1, 4, 5, 6, 7, 8
    uint32_t avgFinstr, avg1s, avg2s, avg1L, avg2L, avgBmShort;  // their averages
    uint32_t composite;
    int32_t finstrDiff, boyerMooreDiff;
    // Each row as two lines, the accumulators and then their averages.
    // clang-format off
  } cases[] = {
      // Averages 1s=3, 1L=0, 2s=1, 2L=0: (3+0)/2=1, (1+0)/2=0, (1+0)/2=0; a quarter of 4 is 1,
      // tests 4 and 5 paired (not 4 and 6) give 1, the halvings rounded up 2.
      {"halvings, not a quarter: 1s=3 1L=0 2s=1 2L=0", 80, 24, 8, 0, 0, 40,
       10, 3, 1, 0, 0, 5, 0, 10, 5},
      // Averages 1, 0, 1, 2 for tests 4, 6, 5, 7: (1+0)/2=0, (1+2)/2=1, (0+1)/2=0; a quarter of 4 is 1.
      {"halvings, not a quarter: 1s=1 1L=0 2s=1 2L=2", 16, 8, 8, 0, 16, 8,
       2, 1, 1, 0, 2, 1, 0, 2, 1},
      // Near the top: (536870911+536870908)/2=536870909, (536870911+536870910)/2=536870910,
      // composite 536870909; a quarter of 2147483640 is 536870910.
      {"halvings, not a quarter, at the largest averages", 0xFFFFFF00, 0xFFFFFFFF, 0xFFFFFFFC, 0xFFFFFFE7, 0xFFFFFFF5, 0xC0000000,
       536870880, 536870911, 536870911, 536870908, 536870910, 402653184, 536870909, -29, -134217725},
      // Remainders 7, 7, 5, 4, 6 and 3 are dropped. Rounded to nearest, the first five would go
      // up and the last not: averages 1001, 101, 301, 201, 401, 260, composite 251, diffs 750 and 9.
      {"the division by 8 rounds down", 8007, 807, 2405, 1604, 3206, 2083,
       1000, 100, 300, 200, 400, 260, 250, 750, 10},
      // Every halving's sum is odd: (1200+1401)/2=1300, (1300+1503)/2=1401, (1300+1401)/2=1350; a
      // quarter of the four is 1351, the halvings rounded to nearest give 1352. Remainders 3 to 7 dropped.
      {"every halving of an odd sum, both differences negative", 8 * 1000 + 3, 8 * 1200 + 7, 8 * 1300 + 1,
       8 * 1401 + 4, 8 * 1503 + 6, 8 * 900 + 5, 1000, 1200, 1300, 1401, 1503, 900, 1350, -350, -450},
      // (3000+3200)/2=3100, (3100+3300)/2=3200, composite 3150.
      {"composite larger than both", 8 * 2000, 8 * 3000, 8 * 3100, 8 * 3200, 8 * 3300, 8 * 1500,
       2000, 3000, 3100, 3200, 3300, 1500, 3150, -1150, -1650},
      // 0xFFFFFFFF, the largest sum of 8 means modulo 2^32: 536870911 unsigned, -1 if read as signed.
      {"largest accumulators, composite at its largest", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
       0, 536870911, 536870911, 536870911, 536870911, 536870911, 536870911, -536870911, 0},
      {"largest accumulators, differences at their largest", 0xFFFFFFFF, 7, 7, 7, 7, 0xFFFFFFF7,
       536870911, 0, 0, 0, 0, 536870910, 0, 536870911, 536870910},
      // Sums at and past 2^31 (from negative means) stay unsigned: 0x80000000 / 8 = 268435456.
      // (268435456+268435456)/2=268435456, (536870910+268435455)/2=402653182, composite 335544319.
      {"accumulators at and past 2^31", 0x80000000, 0x80000000, 0xFFFFFFF0, 0x80000007, 0x7FFFFFFF, 0xFFFFFFF8,
       268435456, 268435456, 536870910, 268435456, 268435455, 536870911, 335544319, -67108863, 201326592},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t accumulators[TestCount];
    for (uint32_t& cell : accumulators) cell = Other;
    accumulators[1] = c.finstr;
    accumulators[4] = c.ci1s;
    accumulators[5] = c.ci2s;
    accumulators[6] = c.ci1L;
    accumulators[7] = c.ci2L;
    accumulators[8] = c.bmShort;

    const SummaryFigures figures = Summarize(accumulators);
    EXPECT_EQ(figures.average[1], c.avgFinstr);
    EXPECT_EQ(figures.average[4], c.avg1s);
    EXPECT_EQ(figures.average[5], c.avg2s);
    EXPECT_EQ(figures.average[6], c.avg1L);
    EXPECT_EQ(figures.average[7], c.avg2L);
    EXPECT_EQ(figures.average[8], c.avgBmShort);
    for (int test : {0, 2, 3, 9, 10, 11, 12, 13, 14, 15})
      EXPECT_EQ(figures.average[test], 466991069u) << "test " << test;
    EXPECT_EQ(figures.composite, c.composite);
    EXPECT_EQ(figures.finstrDiff, c.finstrDiff);
    EXPECT_EQ(figures.boyerMooreDiff, c.boyerMooreDiff);
  }
}

// Every cell's average is its own accumulator over 8, rounded down, unsigned.
TEST(Summary, EveryAverageRoundsDown) {
  const uint32_t accumulators[TestCount] = {0,          7,          8,  15, 16, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF,
                                            0xFFFFFFF8, 0xFFFFFFF7, 12, 4,  3,  0,          100,        8 * 2661 + 5};
  const uint32_t averages[TestCount] = {0,         0,         1, 1, 2, 536870911, 268435456, 268435455,
                                        536870911, 536870910, 1, 0, 0, 0,         12,        2661};
  const SummaryFigures figures = Summarize(accumulators);
  for (int test = 0; test < TestCount; ++test)
    EXPECT_EQ(figures.average[test], averages[test]) << "test " << test << ", accumulator " << accumulators[test];
}
}  // namespace
