#pragma once
// The byte rule every PairBlock form and its Two-Way share, and the compares
// of two byte strings under it many bytes at a time: 16 with SSE2 (baseline
// x86-64, so these inline into any form), then one 8-byte word (SWAR), then
// the rest as one more word that overlaps the bytes already compared, or byte
// by byte where the whole range is shorter than a word.
//
//   FirstMismatch<kFold>(a, b, i, end)   the first k in [i, end) where a[k] and b[k] differ, or end
//   LastMismatch<kFold>(a, b, i, stop)   the last k in (stop, i] where they differ, or stop
//   FirstMismatch<kFold>(a, b, i, end, lo)    the same, where a and b may also be read on [lo, i)
//   LastMismatch<kFold>(a, b, i, stop, hi)    the same, where a and b may also be read on (i, hi)
//
// kFold: A-Z taken as equal to a-z (FoldAscii), nothing else folded; the
// steps fold a's bytes and OR b's (LetterBits8, below), so a is the needle
// where one string is. Each
// reads a[k] and b[k] for k in its range only, never outside it, and may read
// past the difference it reports up to the end of the 16- or 8-byte step that
// holds it (still inside the range). Worst case: (end - i) / 16 + 3 steps
// (one byte, the 16-byte steps, two words), or 8 for a range under 8 bytes.
//
// With more to read than the range (lo <= i, or hi > i + 1), as where both
// strings are whole windows of a needle's length: the steps are of 16 bytes
// where the readable span holds 16, else of 8 where it holds 8, and the last
// step is the one that ends at end (starts at stop + 1), reaching over bytes
// outside the range that it leaves out of the result, so a range of any
// length under 16 is one step. These read a[k] and b[k] for k in [lo, end)
// (in (stop, hi)) only; worst case (end - i) / 16 + 1 steps, or byte by byte
// where the span is under 8 bytes.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pairblock {

using Byte = unsigned char;

// A-Z to a-z; every other byte stays as it is.
inline Byte FoldAscii(Byte b) { return static_cast<Byte>(b - 'A') < 26 ? static_cast<Byte>(b + 0x20) : b; }

// The case bit of each of eight bytes that is a letter: 0x20 where the byte
// is A-Z or a-z, 0 elsewhere. Two bytes are equal under the fold exactly
// where they are equal with the first one's letter bits set in both: a
// letter then matches its two cases only, any other byte itself only. So a
// compare folds one side's bytes and only ORs the other's, the text's where
// one side is a needle: two instructions between a text load and its
// compare.
//
// Each byte with its case bit set and its top bit cleared, plus 0x80 - 'a'
// (at most 0x7F + 0x1F) and plus 0x80 - '{', stays inside the byte, so no
// carry crosses into the next: their high bits say "at least 'a'" and "past
// 'z'", and a byte of 0x80 or more is no letter.
inline uint64_t LetterBits8(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low = (w | kOnes * 0x20) & ~kHigh;
  const uint64_t fromA = low + kOnes * (0x80 - 'a');
  const uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
  return (fromA & ~pastZ & ~w & kHigh) >> 2;
}

// Sixteen bytes' letter bits: (b | 0x20) - 'a' below 26 unsigned is, with
// its sign bit flipped, below -128 + 26 signed.
inline __m128i LetterBits16(__m128i v) {
  const __m128i shifted =
      _mm_add_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  return _mm_and_si128(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26))), _mm_set1_epi8(0x20));
}

namespace detail {

// The bytes of the 8 at a and b that differ, as nonzero bytes of the result.
template <bool kFold>
[[gnu::always_inline]] inline uint64_t Differ8(const Byte* a, const Byte* b) {
  uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  if (kFold) {
    const uint64_t bits = LetterBits8(x);
    x |= bits;
    y |= bits;
  }
  return x ^ y;
}

// Bit k set where the 16 bytes at a and b differ at k.
template <bool kFold>
inline unsigned Differ16(const Byte* a, const Byte* b) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  if (kFold) {
    const __m128i bits = LetterBits16(x);
    x = _mm_or_si128(x, bits);
    y = _mm_or_si128(y, bits);
  }
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

template <bool kFold>
[[gnu::always_inline]] inline bool ByteDiffers(Byte a, Byte b) {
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
    if (const uint64_t d = detail::Differ8<kFold>(a + i, b + i)) return i + __builtin_ctzll(d) / 8;
    i += 8;
  }
  if (i < end && end - 8 >= start) {
    // The last word of the range, over bytes before i already found equal.
    const std::ptrdiff_t w = end - 8;
    const uint64_t d = detail::Differ8<kFold>(a + w, b + w);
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
    if (const uint64_t d = detail::Differ8<kFold>(a + i - 7, b + i - 7))
      return i - 7 + (63 - __builtin_clzll(d)) / 8;
    i -= 8;
  }
  if (i > stop && start - 8 >= stop) {
    // The first word of the range, over bytes after i already found equal.
    const std::ptrdiff_t w = stop + 1;
    const uint64_t d = detail::Differ8<kFold>(a + w, b + w);
    return d != 0 ? w + (63 - __builtin_clzll(d)) / 8 : stop;
  }
  for (; i > stop; --i)
    if (detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  return stop;
}

// The bit scans as unsigned, so that their widening to an offset is free:
// the lowest and highest set bit of d, and the byte that holds it.
namespace detail {
inline std::ptrdiff_t Low(uint64_t d) { return static_cast<unsigned>(__builtin_ctzll(d)); }
inline std::ptrdiff_t High(uint64_t d) { return static_cast<unsigned>(63 - __builtin_clzll(d)); }
inline std::ptrdiff_t LowByte(uint64_t d) { return static_cast<unsigned>(__builtin_ctzll(d)) >> 3; }
inline std::ptrdiff_t HighByte(uint64_t d) { return static_cast<unsigned>(63 - __builtin_clzll(d)) >> 3; }
}  // namespace detail

template <bool kFold>
inline std::ptrdiff_t FirstMismatch(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t end,
                                    std::ptrdiff_t lo) {
  if (end - i > 16 && end - lo >= 16) {
    for (; i + 16 <= end; i += 16)
      if (const unsigned d = detail::Differ16<kFold>(a + i, b + i)) return i + detail::Low(d);
    if (i >= end) return end;
    // The 16 bytes that end at end; the bits of those before i shifted out.
    const std::ptrdiff_t w = end - 16;
    const unsigned d = detail::Differ16<kFold>(a + w, b + w) >> (i - w);
    return d != 0 ? i + detail::Low(d) : end;
  }
  // Up to 16 bytes as words: a word's difference is in a general register at
  // once, where the 16-byte step's must go through a mask (the shorter wait
  // for a window whose shift it sets).
  if (end - lo >= 8) {
    for (; i + 8 <= end; i += 8)
      if (const uint64_t d = detail::Differ8<kFold>(a + i, b + i)) return i + detail::LowByte(d);
    if (i >= end) return end;
    const std::ptrdiff_t w = end - 8;
    const uint64_t d = detail::Differ8<kFold>(a + w, b + w) >> (8 * (i - w));
    return d != 0 ? i + detail::LowByte(d) : end;
  }
  for (; i < end; ++i)
    if (detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  return end;
}

template <bool kFold>
inline std::ptrdiff_t LastMismatch(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t stop,
                                   std::ptrdiff_t hi) {
  if (i - stop > 16 && hi - stop - 1 >= 16) {
    for (; i - 16 >= stop; i -= 16)
      if (const unsigned d = detail::Differ16<kFold>(a + i - 15, b + i - 15)) return i - 15 + detail::High(d);
    if (i <= stop) return stop;
    // The 16 bytes that start at stop + 1; the bits of those past i masked off.
    const std::ptrdiff_t w = stop + 1;
    const unsigned d = detail::Differ16<kFold>(a + w, b + w) & ((2u << (i - w)) - 1);
    return d != 0 ? w + detail::High(d) : stop;
  }
  if (hi - stop - 1 >= 8) {
    for (; i - 8 >= stop; i -= 8)
      if (const uint64_t d = detail::Differ8<kFold>(a + i - 7, b + i - 7)) return i - 7 + detail::HighByte(d);
    if (i <= stop) return stop;
    const std::ptrdiff_t w = stop + 1;
    const uint64_t d = detail::Differ8<kFold>(a + w, b + w) & ((uint64_t{1} << (8 * (i - w + 1))) - 1);
    return d != 0 ? w + detail::HighByte(d) : stop;
  }
  for (; i > stop; --i)
    if (detail::ByteDiffers<kFold>(a[i], b[i])) return i;
  return stop;
}

}  // namespace pairblock
