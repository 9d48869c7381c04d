#pragma once
// The byte rule every PairBlock form and its Two-Way share, and the compares
// of two byte strings under it many bytes at a time: 16 with SSE2 (baseline
// x86-64, so these inline into any form), then one 8-byte word (SWAR), then
// the rest as one more word that overlaps the bytes already compared, or byte
// by byte where the whole range is shorter than a word.
//
//   FirstMismatch<kFold>(a, b, i, end)   the first k in [i, end) where a[k] and b[k] differ, or end
//   LastMismatch<kFold>(a, b, i, stop)   the last k in (stop, i] where they differ, or stop
//
// kFold: A-Z taken as equal to a-z (FoldAscii), nothing else folded. Each
// reads a[k] and b[k] for k in its range only, never outside it, and may read
// past the difference it reports up to the end of the 16- or 8-byte step that
// holds it (still inside the range). Worst case: (end - i) / 16 + 3 steps
// (one byte, the 16-byte steps, two words), or 8 for a range under 8 bytes.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pairblock {

using Byte = unsigned char;

// A-Z to a-z; every other byte stays as it is.
inline Byte FoldAscii(Byte b) { return static_cast<Byte>(b - 'A') < 26 ? static_cast<Byte>(b + 0x20) : b; }

// Eight bytes folded at once, each as FoldAscii folds it. Each byte's low
// seven bits plus 0x80 - 'A' (at most 0x7F + 0x3F) and plus 0x80 - '[' stay
// inside the byte, so no carry crosses into the next: their high bits say
// "at least 'A'" and "past 'Z'", and a byte of 0x80 or more is no letter.
inline uint64_t FoldAscii8(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low = w & ~kHigh;
  const uint64_t fromA = low + kOnes * (0x80 - 'A');
  const uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  const uint64_t upper = fromA & ~pastZ & ~w & kHigh;
  return w | (upper >> 2);
}

// Sixteen bytes folded at once: b - 'A' below 26 unsigned is, with its sign
// bit flipped, below -128 + 26 signed.
inline __m128i FoldAscii16(__m128i v) {
  const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - 'A')));
  const __m128i upper = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
  return _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

namespace detail {

template <bool kFold>
inline uint64_t Word(const Byte* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return kFold ? FoldAscii8(w) : w;
}

// Bit k set where the 16 bytes at a and b differ at k.
template <bool kFold>
inline unsigned Differ16(const Byte* a, const Byte* b) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  if (kFold) {
    x = FoldAscii16(x);
    y = FoldAscii16(y);
  }
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

template <bool kFold>
inline bool ByteDiffers(Byte a, Byte b) {
  return kFold ? FoldAscii(a) != FoldAscii(b) : a != b;
}

}  // namespace detail

template <bool kFold>
inline std::ptrdiff_t FirstMismatch(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t end) {
  const std::ptrdiff_t start = i;
  // The first byte alone: where the strings differ at once, as most windows
  // of a search do, that is the whole compare.
  if (i < end && detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  for (; i + 16 <= end; i += 16)
    if (const unsigned d = detail::Differ16<kFold>(a + i, b + i)) return i + __builtin_ctz(d);
  if (i + 8 <= end) {
    if (const uint64_t d = detail::Word<kFold>(a + i) ^ detail::Word<kFold>(b + i)) return i + __builtin_ctzll(d) / 8;
    i += 8;
  }
  if (i < end && end - 8 >= start) {
    // The last word of the range, over bytes before i already found equal.
    const std::ptrdiff_t w = end - 8;
    const uint64_t d = detail::Word<kFold>(a + w) ^ detail::Word<kFold>(b + w);
    return d != 0 ? w + __builtin_ctzll(d) / 8 : end;
  }
  for (; i < end; ++i)
    if (detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  return end;
}

template <bool kFold>
inline std::ptrdiff_t LastMismatch(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t stop) {
  const std::ptrdiff_t start = i;
  if (i > stop && detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  for (; i - 16 >= stop; i -= 16)
    if (const unsigned d = detail::Differ16<kFold>(a + i - 15, b + i - 15)) return i - 15 + (31 - __builtin_clz(d));
  if (i - 8 >= stop) {
    if (const uint64_t d = detail::Word<kFold>(a + i - 7) ^ detail::Word<kFold>(b + i - 7))
      return i - 7 + (63 - __builtin_clzll(d)) / 8;
    i -= 8;
  }
  if (i > stop && start - 8 >= stop) {
    // The first word of the range, over bytes after i already found equal.
    const std::ptrdiff_t w = stop + 1;
    const uint64_t d = detail::Word<kFold>(a + w) ^ detail::Word<kFold>(b + w);
    return d != 0 ? w + (63 - __builtin_clzll(d)) / 8 : stop;
  }
  for (; i > stop; --i)
    if (detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  return stop;
}

}  // namespace pairblock
