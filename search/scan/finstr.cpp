// finstr: a single forward pass, one byte at a time, that never measures
// either string.
//
// The scan looks for the pattern's first byte c. Each step loads one text
// byte and makes two tests with their own exits: equal to c (a candidate),
// then equal to 0 (the text has ended, no match). c is never 0, so the
// terminator is never a candidate. The scan body holds 16 such steps and
// branches back only after the 16th, so the loop overhead is paid once per 16
// bytes.
//
// A candidate at p is verified forwards with one index k for pattern and text,
// from k = 1: the pattern's byte k is tested for its terminator before it is
// compared, so a match is recognised whatever follows it in the text. The
// verification body holds 8 values of k. A pattern byte before its terminator
// is never 0, so it always differs from the text's terminator: a verification
// stops there at the latest and no length test is needed anywhere. After a
// failed candidate the scan starts afresh at p + 1.
//
// The build aligns the entry and every loop head on 16 bytes; the scan head
// (reached from its own back edge and from every failed candidate) and the
// verification head are the two loop heads here.
#include "search/scan/finstr.h"

#define FINSTR_LIKELY(x) __builtin_expect(!!(x), 1)
#define FINSTR_UNLIKELY(x) __builtin_expect(!!(x), 0)

int32_t finstr(int32_t start, const char* text, const char* pattern) {
  const auto* const base = reinterpret_cast<const unsigned char*>(text);
  const auto* const pat = reinterpret_cast<const unsigned char*>(pattern);
  const unsigned char c = pat[0];
  if (FINSTR_UNLIKELY(c == 0)) return 0;  // empty pattern: documented as 0
  if (FINSTR_UNLIKELY(start != 0)) {
    // Only off the start-0 path: make sure start does not lie past the
    // terminator before reading from it.
    if (start < 0) return 0;
    for (int32_t i = 0; i < start; ++i)
      if (base[i] == 0) return 0;
  }
  const unsigned char* p = base + start;

  // The labelled blocks and their step macros keep the layout they are read
  // in: each label at the margin, its block under it.
  // clang-format off
scan:
  for (;;) {
#define FINSTR_SCAN_STEP(i)                                  \
  {                                                          \
    const unsigned char b = p[i];                            \
    if (FINSTR_UNLIKELY(b == c)) {                           \
      p += (i);                                              \
      goto candidate;                                        \
    }                                                        \
    if (FINSTR_UNLIKELY(b == 0)) goto none;                  \
  }
    FINSTR_SCAN_STEP(0)
    FINSTR_SCAN_STEP(1)
    FINSTR_SCAN_STEP(2)
    FINSTR_SCAN_STEP(3)
    FINSTR_SCAN_STEP(4)
    FINSTR_SCAN_STEP(5)
    FINSTR_SCAN_STEP(6)
    FINSTR_SCAN_STEP(7)
    FINSTR_SCAN_STEP(8)
    FINSTR_SCAN_STEP(9)
    FINSTR_SCAN_STEP(10)
    FINSTR_SCAN_STEP(11)
    FINSTR_SCAN_STEP(12)
    FINSTR_SCAN_STEP(13)
    FINSTR_SCAN_STEP(14)
    FINSTR_SCAN_STEP(15)
#undef FINSTR_SCAN_STEP
    p += 16;
  }

candidate:
  {
    // q and s walk pattern and text together, 8 bytes per body; k is the
    // offset within the body, so the pattern byte tested is q[k].
    const unsigned char* q = pat;
    const unsigned char* s = p;
    for (;;) {
#define FINSTR_VERIFY_STEP(k)                                          \
  {                                                                    \
    const unsigned char pk = q[k];                                     \
    if (FINSTR_UNLIKELY(pk == 0)) goto found;                          \
    if (FINSTR_LIKELY(pk != s[k])) goto failed;                        \
  }
      FINSTR_VERIFY_STEP(1)
      FINSTR_VERIFY_STEP(2)
      FINSTR_VERIFY_STEP(3)
      FINSTR_VERIFY_STEP(4)
      FINSTR_VERIFY_STEP(5)
      FINSTR_VERIFY_STEP(6)
      FINSTR_VERIFY_STEP(7)
      FINSTR_VERIFY_STEP(8)
#undef FINSTR_VERIFY_STEP
      q += 8;
      s += 8;
    }
  }
  // clang-format on

failed:
  ++p;
  goto scan;

found:
  return static_cast<int32_t>(p - base);
none:
  return 0;
}
