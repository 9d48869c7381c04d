// BoyerMoore: bad-character Boyer-Moore over explicit lengths.
//
// Each call builds a 256-entry table on its own stack: every entry P, then for
// i = 0 .. P-2 in order the entry of pattern[i] becomes P-1-i, so the rightmost
// occurrence among the first P-1 bytes wins and every entry lies in 1..P.
// Each window is compared from the pattern's last byte backwards. At a
// mismatch at index j on text byte c with entry e the window moves by
// e - (P-1-j), raised to 1; when e is P (c is not among the first P-1 bytes)
// that is simply j+1, taken without the subtraction. No shift passes an
// occurrence, so the first window that matches is the leftmost one.
//
// Nearly every window fails at its very first compare (j = P-1), where the
// shift is the entry itself:
//     c = text[q]; if (c != pattern[P-1]) q += table[c];
// with q the offset of the byte under the pattern's last position. Written
// like that, each step is a byte load, a table load and an add, each waiting
// for the one before. But most text bytes do not occur in the pattern at all,
// and their entry is P: the walk recognises that entry with one compare and
// then moves by the constant P, so the next byte's load depends only on the
// predicted branch, not on the table read, and the steps overlap.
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

  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
  const ptrdiff_t last = P - 1;
  for (ptrdiff_t i = 0; i < last; ++i) shift[p[i]] = static_cast<int32_t>(last - i);

  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned lastByte = p[last];
  // q is the offset of the text byte under the window's last byte; offsets are
  // 64-bit so that the hot loop's addresses need no sign extension.
  ptrdiff_t q = ptrdiff_t{start} + last;
  const ptrdiff_t qEnd = ptrdiff_t{L} - 1;  // under the last window that fits
  for (;;) {
    unsigned c = t[q];
    // Most bytes are not in the pattern: their entry is P, recognised by one
    // compare, and the constant move lets the next load start before the
    // table read is back (the branch is predicted, not waited for).
    while (c != lastByte && shift[c] == P) {
      q += P;
      if (q > qEnd) return -1;
      c = t[q];
    }
    if (c != lastByte) {
      q += shift[c];  // mismatch at j = P-1: the shift is the entry itself
    } else {
      // The last byte matched: compare the rest of the window backwards.
      const unsigned char* w = t + (q - last);  // the window's first byte
      ptrdiff_t j = last - 1;
      while (j >= 0 && w[j] == p[j]) --j;
      if (j < 0) return static_cast<int32_t>(q - last);
      const int32_t e = shift[w[j]];
      if (e == P) {
        q += j + 1;  // the failed byte is nowhere in the first P-1: move past it
      } else {
        const ptrdiff_t move = e - (last - j);  // negative when its rightmost place is right of j
        q += move < 1 ? 1 : move;
      }
    }
    if (q > qEnd) return -1;
  }
}
