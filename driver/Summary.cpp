/*
 * Rounded averages, not the raw sums, feed the composite and both differences. Each is below 2^29,
 * so adding two of them cannot overflow 32 bits.
 */
#include "driver/Summary.h"

SummaryFigures Summarize(const uint32_t (&accumulators)[TestCount]) {
  SummaryFigures figures{};
  for (int test = 0; test < TestCount; ++test) figures.average[test] = accumulators[test] >> 3;
  const uint32_t* average = figures.average;
  uint32_t modeOne = (average[4] + average[6]) >> 1;
  uint32_t modeTwo = (average[5] + average[7]) >> 1;
  figures.composite = (modeOne + modeTwo) >> 1;
  // The unsigned subtraction wraps and the cast restores the sign: 1000 - 1350 becomes 4294966946,
  // then -350.
  figures.finstrDiff = static_cast<int32_t>(average[1] - figures.composite);
  figures.boyerMooreDiff = static_cast<int32_t>(average[8] - figures.composite);
  return figures;
}
