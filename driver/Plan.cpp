// The plan's timed loops, one per row of PlanRows. Every row instantiates
// its own timed loop from TimeTest, so the loop body is the direct call with
// constant arguments followed by the store into that row's result cell, with
// no dispatch inside the loop: the row's call and pattern are constants that
// choose the call at compile time.
#include "driver/Plan.h"

#include <array>
#include <utility>

#include "driver/BenchText.h"
#include "driver/CycleCounter.h"
#include "platform/library_search.h"
#include "search/search.h"

volatile uint32_t Results[TestCount];
uint32_t Accumulators[TestCount];
int32_t SearchTextLen;
int32_t ShortPatternLen;
int32_t LongPatternLen;

namespace {
// The 32 bits a result cell holds: a count as it is, an address's low half.
inline uint32_t ResultBits(int32_t value) { return static_cast<uint32_t>(value); }
inline uint32_t ResultBits(const char* address) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)); }

// Row `Test`'s call on SearchText (PlanCall says each one's arguments).
template <int Test>
auto Call() {
  constexpr PlanCall call = PlanRows[Test].call;
  constexpr const char* pattern = PlanRows[Test].pattern;
  if constexpr (call == PlanCall::CrtStrStr) {
    return static_cast<const char*>(CrtStrStr(SearchText, pattern));
  } else if constexpr (call == PlanCall::Finstr) {
    return finstr(0, SearchText, pattern);
  } else if constexpr (call == PlanCall::InstrQX) {
    return InstrQX(1, SearchText, pattern, 0);
  } else if constexpr (call == PlanCall::InStringV) {
    return InStringV(SearchText, pattern);
  } else if constexpr (call == PlanCall::InstrCiMode1) {
    return InstrCi(1, SearchText, pattern, 1);
  } else if constexpr (call == PlanCall::InstrCiMode2) {
    return InstrCi(1, SearchText, pattern, 2);
  } else if constexpr (call == PlanCall::BoyerMoore) {
    if constexpr (pattern == &LongPattern[0]) {
      return BoyerMoore(0, SearchText, SearchTextLen, pattern, LongPatternLen);
    } else {
      static_assert(pattern == &ShortPattern[0], "a length is measured for the short and the long pattern only");
      return BoyerMoore(0, SearchText, SearchTextLen, pattern, ShortPatternLen);
    }
  } else if constexpr (call == PlanCall::BMKestrum) {
    return BMKestrum(SearchText, pattern);
  } else if constexpr (call == PlanCall::BMiKestrum) {
    return BMiKestrum(SearchText, pattern);
  } else if constexpr (call == PlanCall::Istring) {
    return istring(1, SearchText, pattern);
  } else {
    static_assert(call == PlanCall::StrStrI);
    return static_cast<const char*>(StrStrIA(SearchText, pattern));
  }
}

// The timed block of one test: its call, whose result goes into the row's
// cell on every iteration.
template <int Test>
int32_t TimeTest(int32_t loops) {
  constexpr int Cell = PlanRows[Test].resultCell;
  return TimeLoop(loops, [] { Results[Cell] = ResultBits(Call<Test>()); });
}

template <int... Test>
constexpr std::array<BenchTest, TestCount> Rows(std::integer_sequence<int, Test...>) {
  return {BenchTest{PlanRows[Test].label, PlanRows[Test].loops, PlanRows[Test].resultCell, PlanRows[Test].accumulator,
                    &TimeTest<Test>}...};
}
}  // namespace

constinit const std::array<BenchTest, TestCount> Plan = Rows(std::make_integer_sequence<int, TestCount>());
