#pragma once
// The report's summary arithmetic, apart from the printing and the timing:
// each test's average over the passes, the InstrCi composite and the two
// differences, from the accumulators as the passes leave them.
#include <cstdint>

#include "driver/Plan.h"

struct SummaryFigures {
  // Each accumulator divided by 8, rounded down, unsigned: at most 536870911,
  // so an average never prints a sign.
  uint32_t average[TestCount];
  // The mode-1 averages (tests 4 and 6) halved, the mode-2 averages (tests 5
  // and 7) halved, the two halves halved; each halving rounds down, so the
  // composite can fall below the mean of the four.
  uint32_t composite;
  // Average of test 1 (finstr) minus the composite, and of test 8
  // (Boyer-Moore short) minus the composite: 32-bit two's complement,
  // negative when the composite is the larger.
  int32_t finstrDiff;
  int32_t boyerMooreDiff;
};

// Pure: reads only its argument.
SummaryFigures Summarize(const uint32_t (&accumulators)[TestCount]);
