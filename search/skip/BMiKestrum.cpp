// BMiKestrum: BMKestrum with the ASCII capitals folded to small letters.
//
// Same Horspool variant as BMKestrum (see there): both strings measured with
// TextLength, pattern first; a table in which every pattern position takes
// part, so the last byte alone has the entry 0; a skip by the entry of the
// byte under the pattern's last position; at an entry of 0 a backward compare
// of the other P-1 bytes and then a move by one. Folding happens in exactly
// three places: the table is keyed by fold(pattern[i]), the skip reads the
// entry of fold(text[q]), and a compared pair matches when its raw bytes are
// equal or else when their folds are. The capitals' entries are never written
// and never read.
//
// fold(b) adds 0x20 to b in 0x41..0x5A and leaves every other byte alone. In
// the skip loop it is a branch rather than a select: capitals are rare under
// the scan, the branch is predicted, and the fold then stays off the chain of
// the two dependent loads that sets the loop's speed (a select would add three
// cycles to every step).
#include "search/skip/BMiKestrum.h"

#include <emmintrin.h>

#include <cstddef>

#include "console/TextLength.h"

namespace {
[[gnu::always_inline]] inline unsigned Fold(unsigned b) { return (b >= 0x41 && b <= 0x5A) ? b + 0x20 : b; }
}  // namespace

const char* BMiKestrum(const char* text, const char* pattern) {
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
  for (size_t i = 0; i <= last; ++i) shift[Fold(p[i])] = static_cast<uint32_t>(last - i);

  size_t q = last;
  const size_t end = L;
  for (;;) {
    if (q > end) return nullptr;
    const unsigned b = t[q];
    // Two table reads in two arms, so that the compilers keep a branch here
    // rather than a select on the byte: either arm reads the entry of fold(b).
    uint32_t e;
    if (__builtin_expect(b >= 0x41 && b <= 0x5A, 0)) {
      e = shift[b + 0x20];
    } else {
      e = shift[b];
    }
    if (e != 0) {
      q += e;
      continue;
    }
    // fold(text[q]) is the pattern's folded last byte: compare the other P-1.
    const unsigned char* w = t + (q - last);
    size_t j = last;
    while (j != 0) {
      const unsigned a = w[j - 1];
      const unsigned c = p[j - 1];
      if (a != c && Fold(a) != Fold(c)) break;  // raw bytes first, folds only when they differ
      --j;
    }
    if (j == 0) return reinterpret_cast<const char*>(w);
    ++q;
  }
}
