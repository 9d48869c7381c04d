#pragma once
// The plan: 16 timed tests, run in this order in every pass, each the call
// of its row in PlanRows.h.
#include <array>
#include <cstdint>

#include "driver/PlanRows.h"

inline constexpr int PassCount = 8;

// One row of the plan as the passes run it, taken from its row in PlanRows.
// `run` holds the test's own timed loop (one direct call with constant
// arguments and one store into the result cell per iteration) and returns
// the mean ticks per call for `loops` calls.
struct BenchTest {
  const char* label;  // printed after the mean: begins with a space, ends in CR LF
  int32_t loops;      // N, calls per timed loop
  int resultCell;     // index into Results
  int accumulator;    // index into Accumulators, or NoAccumulator
  int32_t (*run)(int32_t loops);
};

extern const std::array<BenchTest, TestCount> Plan;

// Each routine's last result (an address keeps its low 32 bits). Test 13 has
// no cell of its own: it repeats test 12's call into test 12's cell.
extern volatile uint32_t Results[TestCount];
// Sum of each test's per-pass means modulo 2^32 (test 13 has none); Summarize
// (driver/Summary.h) turns the sums into the report's figures.
extern uint32_t Accumulators[TestCount];

// Lengths measured once at start; arguments of the two Boyer-Moore tests only.
extern int32_t SearchTextLen;
extern int32_t ShortPatternLen;
extern int32_t LongPatternLen;
