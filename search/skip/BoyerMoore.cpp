// BoyerMoore: bad-character Boyer-Moore over explicit lengths.
//
// Each call builds a 256-entry table on its own stack: every entry P, then for
// i = 0 .. P-2 in order the entry of pattern[i] becomes P-1-i, so the rightmost
// occurrence among the first P-1 bytes wins and every entry lies in 1..P.
// Each window is compared from the pattern's last byte backwards. At a
// mismatch at index j on text byte c with entry e the window moves by
// e - (P-1-j), raised to 1; when e is P (c is not among the first P-1 bytes)
// that is simply j+1, taken without the subtraction.
//
// Nearly every window fails at its very first compare (j = P-1), where the
// shift is the entry itself. That case gets a loop of its own:
//     c = text[q]; if (c != pattern[P-1]) q += table[c];
// with q the offset of the byte under the pattern's last position: a byte
// load, a table load and an add per window, plus the end test. The loop is
// bound by the latency of those two dependent loads.
#include "search/skip/BoyerMoore.h"

#include <emmintrin.h>

#include <cstddef>

int32_t BoyerMoore(int32_t start, const char* text, int32_t textLength, const char* pattern, int32_t patternLength) {
  const int32_t P = patternLength;
  if (P < 2) return -2;
  const int32_t L = textLength;
  if (L < P) return -1;  // no window fits; also keeps L - P from overflowing
  // One unsigned compare rejects a start past the last window and a negative one.
  if (static_cast<uint32_t>(start) > static_cast<uint32_t>(L - P)) return -1;

  alignas(16) int32_t shift[256];
  const __m128i fill = _mm_set1_epi32(P);
#pragma GCC unroll 16
  for (int k = 0; k < 256; k += 4) _mm_store_si128(reinterpret_cast<__m128i*>(shift + k), fill);

  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
  const ptrdiff_t last = P - 1;
  for (ptrdiff_t i = 0; i < last; ++i) shift[p[i]] = static_cast<int32_t>(last - i);
  const unsigned pLast = p[last];

  // 64-bit offsets: no sign extension on the address path of the hot loop.
  ptrdiff_t q = static_cast<ptrdiff_t>(start) + last;  // byte under the pattern's last position
  const ptrdiff_t qEnd = static_cast<ptrdiff_t>(L) - 1;  // the window fits while q <= qEnd
  for (;;) {
    const unsigned c = t[q];
    if (c != pLast) {
      q += shift[c];  // mismatch at j = P-1: the shift is the entry itself
    } else {
      const unsigned char* w = t + (q - last);  // the window's first byte
      ptrdiff_t j = last - 1;
      while (j >= 0 && w[j] == p[j]) --j;
      if (j < 0) return static_cast<int32_t>(q - last);
      const int32_t e = shift[w[j]];
      if (e == P) {
        q += j + 1;  // the failed byte is nowhere in the pattern's first P-1: move past it
      } else {
        const ptrdiff_t s = e - (last - j);  // negative when c's rightmost place is right of j
        q += s < 1 ? 1 : s;
      }
    }
    if (q > qEnd) return -1;
  }
}
