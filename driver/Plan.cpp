// The plan's rows. Every row instantiates its own timed loop from TimeTest, so
// the loop body is the direct call with constant arguments followed by the
// store into that row's result cell, with no dispatch inside the loop.
#include "driver/Plan.h"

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
inline uint32_t ResultBits(const char* address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

// The timed block of one test: `Call` is the direct call with its constant
// arguments; its result goes into cell `Cell` on every iteration.
template <int Cell, auto Call>
int32_t TimeTest(int32_t loops) {
  return TimeLoop(loops, [] { Results[Cell] = ResultBits(Call()); });
}

// A row whose result cell is the one its timed loop stores into.
template <int Cell, int Accumulator, auto Call>
constexpr BenchTest Row(const char* label, int32_t loops) {
  return {label, loops, Cell, Accumulator, &TimeTest<Cell, Call>};
}
}  // namespace

// clang-format off
const BenchTest Plan[TestCount] = {
  Row<0, 0, [] { return static_cast<const char*>(CrtStrStr(SearchText, ShortPattern)); }>(" timing crt_strstr\r\n", 100000),
  Row<1, 1, [] { return finstr(0, SearchText, ShortPattern); }>(" timing finstr\r\n", 100000),
  Row<2, 2, [] { return InstrQX(1, SearchText, ShortPattern, 0); }>(" timing InstrQX\r\n", 100000),
  Row<3, 3, [] { return InStringV(SearchText, ShortPattern); }>(" timing InStringV\r\n", 100000),
  Row<4, 4, [] { return InstrCi(1, SearchText, ShortPatternCi, 1); }>(" timing InstrCi 1s\r\n", 100000),
  Row<5, 5, [] { return InstrCi(1, SearchText, ShortPatternCi, 2); }>(" timing InstrCi 2s\r\n", 100000),
  Row<6, 6, [] { return InstrCi(1, SearchText, LongPatternCi, 1); }>(" timing InstrCi 1L\r\n", 100000),
  Row<7, 7, [] { return InstrCi(1, SearchText, LongPatternCi, 2); }>(" timing InstrCi 2L\r\n", 100000),
  Row<8, 8, [] { return BoyerMoore(0, SearchText, SearchTextLen, ShortPattern, ShortPatternLen); }>(" timing Boyer-Moore short\r\n", 100000),
  Row<9, 9, [] { return BoyerMoore(0, SearchText, SearchTextLen, LongPattern, LongPatternLen); }>(" timing Boyer-Moore long\r\n", 100000),
  Row<10, 10, [] { return BMKestrum(SearchText, ShortPattern); }>(" timing BM Kestrum\r\n", 1000),
  Row<11, 11, [] { return BMiKestrum(SearchText, ShortPatternCi); }>(" timing BMiS Kestrum\r\n", 1000),
  Row<12, 12, [] { return BMiKestrum(SearchText, LongPatternCi); }>(" timing BMiL Kestrum\r\n", 1000),
  Row<12, NoAccumulator, [] { return BMiKestrum(SearchText, LongPatternCi); }>(" timing BMi Kestrum\r\n", 1000),
  Row<14, 14, [] { return istring(1, SearchText, ShortPattern); }>(" timing HLL istring\r\n", 1000),
  Row<15, 15, [] { return static_cast<const char*>(StrStrIA(SearchText, ShortPatternCi)); }>(" timing StrStrI (shlwapi.dll)\r\n\r\n", 100),
};
// clang-format on
