#pragma once
// The plan's rows: 16 timed tests, run in this order in every pass, each
// one call of a search routine on the benchmark's text with one of its
// patterns. The report times each row's call in a loop of its own
// (driver/Plan.cpp); the sweep races the same calls as its "plan/" cases
// (sweep/cases/Registration.cpp). Facts only, read at compile time: the
// report's program holds only what its passes read (Plan.h).
#include <cstdint>

#include "driver/BenchText.h"

inline constexpr int TestCount = 16;
inline constexpr int NoAccumulator = -1;

// The routine a row calls, with the arguments besides the text and the
// pattern that its call fixes.
enum class PlanCall {
  CrtStrStr,     // strstr(text, pattern)
  Finstr,        // finstr(0, text, pattern)
  InstrQX,       // InstrQX(1, text, pattern, 0)
  InStringV,     // InStringV(text, pattern)
  InstrCiMode1,  // InstrCi(1, text, pattern, 1)
  InstrCiMode2,  // InstrCi(1, text, pattern, 2)
  BoyerMoore,    // BoyerMoore(0, text, SearchTextLen, pattern, its length)
  BMKestrum,     // BMKestrum(text, pattern)
  BMiKestrum,    // BMiKestrum(text, pattern)
  Istring,       // istring(1, text, pattern)
  StrStrI        // strcasestr(text, pattern), the stand-in for StrStrI
};

struct PlanRow {
  const char* label;    // printed after the mean: begins with a space, ends in CR LF
  const char* name;     // the row as one word, as the sweep's case "plan/NAME" is named
  PlanCall call;        // the routine called on SearchText
  const char* pattern;  // the pattern it searches for: one of BenchText.h's four
  int32_t loops;        // N, calls per timed loop
  int resultCell;       // index into Results (driver/Plan.h)
  int accumulator;      // index into Accumulators, or NoAccumulator
};

// Test 13 has no cell of its own: it repeats test 12's call into test 12's
// cell, and no accumulator.
// clang-format off
inline constexpr PlanRow PlanRows[TestCount] = {
  {" timing crt_strstr\r\n",            "crt_strstr",   PlanCall::CrtStrStr,    ShortPattern,   100000, 0,  0},
  {" timing finstr\r\n",                "finstr",       PlanCall::Finstr,       ShortPattern,   100000, 1,  1},
  {" timing InstrQX\r\n",               "InstrQX",      PlanCall::InstrQX,      ShortPattern,   100000, 2,  2},
  {" timing InStringV\r\n",             "InStringV",    PlanCall::InStringV,    ShortPattern,   100000, 3,  3},
  {" timing InstrCi 1s\r\n",            "InstrCi_1s",   PlanCall::InstrCiMode1, ShortPatternCi, 100000, 4,  4},
  {" timing InstrCi 2s\r\n",            "InstrCi_2s",   PlanCall::InstrCiMode2, ShortPatternCi, 100000, 5,  5},
  {" timing InstrCi 1L\r\n",            "InstrCi_1L",   PlanCall::InstrCiMode1, LongPatternCi,  100000, 6,  6},
  {" timing InstrCi 2L\r\n",            "InstrCi_2L",   PlanCall::InstrCiMode2, LongPatternCi,  100000, 7,  7},
  {" timing Boyer-Moore short\r\n",     "BoyerMoore_s", PlanCall::BoyerMoore,   ShortPattern,   100000, 8,  8},
  {" timing Boyer-Moore long\r\n",      "BoyerMoore_L", PlanCall::BoyerMoore,   LongPattern,    100000, 9,  9},
  {" timing BM Kestrum\r\n",            "BMKestrum",    PlanCall::BMKestrum,    ShortPattern,   1000,   10, 10},
  {" timing BMiS Kestrum\r\n",          "BMiKestrum_S", PlanCall::BMiKestrum,   ShortPatternCi, 1000,   11, 11},
  {" timing BMiL Kestrum\r\n",          "BMiKestrum_L", PlanCall::BMiKestrum,   LongPatternCi,  1000,   12, 12},
  {" timing BMi Kestrum\r\n",           "BMi_Kestrum",  PlanCall::BMiKestrum,   LongPatternCi,  1000,   12, NoAccumulator},
  {" timing HLL istring\r\n",           "istring",      PlanCall::Istring,      ShortPattern,   1000,   14, 14},
  {" timing StrStrI (shlwapi.dll)\r\n\r\n", "StrStrI",  PlanCall::StrStrI,      ShortPatternCi, 100,    15, 15},
};
// clang-format on
