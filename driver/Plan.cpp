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

template <int Cell, class Call>
[[gnu::always_inline]] inline int32_t TimeTest(int32_t loops, Call call) {
  return TimeLoop(loops, [call] { Results[Cell] = ResultBits(call()); });
}
}  // namespace

// clang-format off
const BenchTest Plan[TestCount] = {
  {" timing crt_strstr\r\n", 100000, 0, 0, [](int32_t n) {
     return TimeTest<0>(n, [] { return static_cast<const char*>(CrtStrStr(SearchText, ShortPattern)); }); }},
  {" timing finstr\r\n", 100000, 1, 1, [](int32_t n) {
     return TimeTest<1>(n, [] { return finstr(0, SearchText, ShortPattern); }); }},
  {" timing InstrQX\r\n", 100000, 2, 2, [](int32_t n) {
     return TimeTest<2>(n, [] { return InstrQX(1, SearchText, ShortPattern, 0); }); }},
  {" timing InStringV\r\n", 100000, 3, 3, [](int32_t n) {
     return TimeTest<3>(n, [] { return InStringV(SearchText, ShortPattern); }); }},
  {" timing InstrCi 1s\r\n", 100000, 4, 4, [](int32_t n) {
     return TimeTest<4>(n, [] { return InstrCi(1, SearchText, ShortPatternCi, 1); }); }},
  {" timing InstrCi 2s\r\n", 100000, 5, 5, [](int32_t n) {
     return TimeTest<5>(n, [] { return InstrCi(1, SearchText, ShortPatternCi, 2); }); }},
  {" timing InstrCi 1L\r\n", 100000, 6, 6, [](int32_t n) {
     return TimeTest<6>(n, [] { return InstrCi(1, SearchText, LongPatternCi, 1); }); }},
  {" timing InstrCi 2L\r\n", 100000, 7, 7, [](int32_t n) {
     return TimeTest<7>(n, [] { return InstrCi(1, SearchText, LongPatternCi, 2); }); }},
  {" timing Boyer-Moore short\r\n", 100000, 8, 8, [](int32_t n) {
     return TimeTest<8>(n, [] { return BoyerMoore(0, SearchText, SearchTextLen, ShortPattern, ShortPatternLen); }); }},
  {" timing Boyer-Moore long\r\n", 100000, 9, 9, [](int32_t n) {
     return TimeTest<9>(n, [] { return BoyerMoore(0, SearchText, SearchTextLen, LongPattern, LongPatternLen); }); }},
  {" timing BM Kestrum\r\n", 1000, 10, 10, [](int32_t n) {
     return TimeTest<10>(n, [] { return BMKestrum(SearchText, ShortPattern); }); }},
  {" timing BMiS Kestrum\r\n", 1000, 11, 11, [](int32_t n) {
     return TimeTest<11>(n, [] { return BMiKestrum(SearchText, ShortPatternCi); }); }},
  {" timing BMiL Kestrum\r\n", 1000, 12, 12, [](int32_t n) {
     return TimeTest<12>(n, [] { return BMiKestrum(SearchText, LongPatternCi); }); }},
  {" timing BMi Kestrum\r\n", 1000, 12, NoAccumulator, [](int32_t n) {
     return TimeTest<12>(n, [] { return BMiKestrum(SearchText, LongPatternCi); }); }},
  {" timing HLL istring\r\n", 1000, 14, 14, [](int32_t n) {
     return TimeTest<14>(n, [] { return istring(1, SearchText, ShortPattern); }); }},
  {" timing StrStrI (shlwapi.dll)\r\n\r\n", 100, 15, 15, [](int32_t n) {
     return TimeTest<15>(n, [] { return static_cast<const char*>(StrStrIA(SearchText, ShortPatternCi)); }); }},
};
// clang-format on
