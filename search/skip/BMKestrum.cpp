// BMKestrum: a Horspool search in which every pattern position, the last one
// included, enters the shift table.
//
// Both strings are measured with TextLength (pattern first). The table holds,
// for byte b, P-1-i with i the rightmost index of b in the pattern, and P for
// bytes not in it; the pattern's last byte alone has the entry 0. The scan
// carries q, the offset of the text byte under the pattern's last position,
// starting at P-1: while the entry of text[q] is not 0 it adds the entry to q.
// At an entry of 0 the last byte already matches, so only the other P-1 bytes
// are compared, backwards; after a failed compare q moves on by one. q never
// passes L, the terminator's offset, before a read (the terminator's entry is
// P, so reading it just carries the scan past the end), and q >= P-1 keeps
// every read at or after the text's first byte.
//
// The skip loop holds a byte load, a table load, the test for 0, the add and
// the end test: it runs at the latency of the two dependent loads.
#include "search/skip/BMKestrum.h"

#include <emmintrin.h>

#include <cstddef>

#include "console/TextLength.h"

const char* BMKestrum(const char* text, const char* pattern) {
  const uint32_t P = TextLength(pattern);
  if (P == 0) return nullptr;
  const uint32_t L = TextLength(text);
  if (L == 0) return nullptr;

  alignas(16) uint32_t shift[256];
  const __m128i fill = _mm_set1_epi32(static_cast<int>(P));
#pragma GCC unroll 16
  for (int k = 0; k < 256; k += 4) _mm_store_si128(reinterpret_cast<__m128i*>(shift + k), fill);

  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
  const size_t last = P - 1;
  for (size_t i = 0; i <= last; ++i) shift[p[i]] = static_cast<uint32_t>(last - i);

  // 64-bit q: adding a 32-bit entry needs no widening and cannot wrap.
  size_t q = last;
  const size_t end = L;
  for (;;) {
    if (q > end) return nullptr;
    const uint32_t e = shift[t[q]];
    if (e != 0) {
      q += e;
      continue;
    }
    // text[q] is the pattern's last byte: compare the other P-1 backwards.
    const unsigned char* w = t + (q - last);
    size_t j = last;
    while (j != 0 && w[j - 1] == p[j - 1]) --j;
    if (j == 0) return reinterpret_cast<const char*>(w);
    ++q;
  }
}
