// InstrQX: an SSE2 scan for the pattern's first two bytes, 16 text positions
// per aligned block.
//
// The pair p0 p1 is broadcast into all eight 16-bit lanes. Comparing the
// block as 16-bit lanes finds the pairs that begin at even positions; the same
// compare of the 16 bytes one position later (an unaligned load) finds those
// at odd positions, including a pair that begins at the block's last byte. Each
// compare is gathered into a 16-bit mask (bit i = position i); the odd mask,
// moved up one position and ORed with the even one, lists the candidates in
// position order. Only the bit of a pair's first byte counts.
//
// The terminator is found without a register of zeros: comparing the block
// bytewise with the even compare's result tests each byte against 0x00 where
// no pair matched and against 0xFF where one did. So every 0 byte is marked,
// and no pair byte is unless p0 or p1 is 0xFF; such patterns use a plain
// compare with zero instead (a separate instance of the loop).
//
// In the block that holds the terminator, only candidates below it count, and
// the odd lanes come from the block's own bytes shifted down one (the last
// lane then holds a 0 and cannot match), so no load reaches the next block.
// A candidate is filtered by one masked 32-bit compare of the pattern's bytes
// 2 to 5 and then checked byte by byte from p1. Every pattern byte before its
// terminator is nonzero, so a check stops at the text's terminator at the
// latest and no length is needed.
//
// A one-byte pattern compares 16 single bytes per block; its zero mask comes
// from the same trick, where a mark on a 0xFF match lies on the match itself
// and so does not hide it.
//
// In the first block the positions before the text's first byte are cleared
// from every mask. All block loads are aligned; the load one byte later and a
// quick check reaching into the next block happen only in a block without a
// 0 byte, whose successor still belongs to the text.
#include "search/scan/InstrQX.h"

#include <emmintrin.h>

#include <cstring>

namespace {

#define INSTRQX_LIKELY(x) __builtin_expect(!!(x), 1)
#define INSTRQX_UNLIKELY(x) __builtin_expect(!!(x), 0)
// Whole aligned blocks are read, also the bytes before the text and after its
// terminator that share a block with them: safe, since an aligned block never
// crosses a page, but AddressSanitizer would call it an overflow. Every
// function that touches the text is exempt; the guard-page tests prove the reads.
#define INSTRQX_READS_WHOLE_BLOCKS __attribute__((no_sanitize("address")))

constexpr int32_t kGoOn = -1;             // block examined, no decision yet
constexpr uint32_t kPairStarts = 0x5555;  // bit of each lane's first byte

using Byte = unsigned char;

INSTRQX_READS_WHOLE_BLOCKS inline __m128i LoadBlock(const Byte* block) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(block));
}

inline int32_t Position(const Byte* at, const Byte* text) { return static_cast<int32_t>(at - text) + 1; }

// The pattern bytes 2 to 5 that come before its terminator, as the value and
// mask of a little-endian 32-bit compare (index 2 in the low byte).
struct QuickCheck {
  uint32_t mask = 0;
  uint32_t value = 0;
};

inline QuickCheck MakeQuickCheck(const Byte* pattern) {
  QuickCheck q;
  for (int i = 2; i < 6 && pattern[i] != 0; ++i) {
    const int shift = 8 * (i - 2);
    q.mask |= 0xFFu << shift;
    q.value |= static_cast<uint32_t>(pattern[i]) << shift;
  }
  return q;
}

// Everything about one block of the pair path: its zero mask, its candidates
// in order, the quick and the full check. keep clears the positions before the
// text in its first block. Returns the result, or kGoOn for the next block.
template <bool kZeroCompare>
[[gnu::always_inline]] INSTRQX_READS_WHOLE_BLOCKS inline int32_t ExaminePairBlock(const Byte* block, uint32_t keep,
                                                                                  const Byte* text, const Byte* pattern,
                                                                                  __m128i pair, QuickCheck quick) {
  const __m128i bytes = LoadBlock(block);
  const __m128i even = _mm_cmpeq_epi16(bytes, pair);
  const __m128i zeroProbe = kZeroCompare ? _mm_setzero_si128() : even;
  const uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zeroProbe))) & keep;
  // With a 0 in the block the next block may be unreadable: take bytes 1..15
  // of this one and a 0 in place of the 16th.
  const __m128i later =
      zeros != 0 ? _mm_srli_si128(bytes, 1) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 1));
  const __m128i odd = _mm_cmpeq_epi16(later, pair);
  const uint32_t evenStarts = static_cast<uint32_t>(_mm_movemask_epi8(even)) & kPairStarts;
  const uint32_t oddStarts = static_cast<uint32_t>(_mm_movemask_epi8(odd)) & kPairStarts;
  uint32_t candidates = (evenStarts | (oddStarts << 1)) & keep;
  if (zeros != 0) candidates &= (zeros & (0u - zeros)) - 1;  // only those before the terminator
  while (candidates != 0) {
    const unsigned c = static_cast<unsigned>(__builtin_ctz(candidates));
    candidates &= candidates - 1;
    const Byte* at = block + c;
    if (quick.mask == 0) return Position(at, text);  // two-byte pattern: the pair is all of it
    // In the terminator's block bytes c+2..c+5 must stay inside it.
    if (zeros == 0 || c <= 10) {
      uint32_t four;
      std::memcpy(&four, at + 2, sizeof four);
      if ((four & quick.mask) != quick.value) continue;
    }
    // Full check from p1: stops at the first difference, at the text's
    // terminator at the latest, since no pattern byte before its own is 0.
    const Byte* q = pattern + 1;
    const Byte* s = at + 1;
    while (*q != 0 && *q == *s) {
      ++q;
      ++s;
    }
    if (*q == 0) return Position(at, text);
  }
  return zeros != 0 ? 0 : kGoOn;
}

template <bool kZeroCompare>
[[gnu::always_inline]] INSTRQX_READS_WHOLE_BLOCKS inline int32_t PairSearch(const Byte* text, const Byte* pattern) {
  const uint32_t pairValue = pattern[0] | (static_cast<uint32_t>(pattern[1]) << 8);
  const __m128i pair = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(pairValue * 0x10001u)), 0);
  const QuickCheck quick = MakeQuickCheck(pattern);
  const auto address = reinterpret_cast<uintptr_t>(text);
  const Byte* block = reinterpret_cast<const Byte*>(address & ~uintptr_t{15});
  const uint32_t firstKeep = (0xFFFFu << (address & 15)) & 0xFFFFu;

  int32_t result = ExaminePairBlock<kZeroCompare>(block, firstKeep, text, pattern, pair, quick);
  if (result != kGoOn) return result;
  for (;;) {
    block += 16;
    // The hot path: a block with neither a 0 byte nor a pair anywhere.
    const __m128i bytes = LoadBlock(block);
    const __m128i even = _mm_cmpeq_epi16(bytes, pair);
    const __m128i zeroProbe = kZeroCompare ? _mm_setzero_si128() : even;
    const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zeroProbe));
    if (INSTRQX_LIKELY(zeros == 0)) {
      const __m128i odd = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 1)), pair);
      const int hits = _mm_movemask_epi8(even) | (_mm_movemask_epi8(odd) << 1);
      if (INSTRQX_LIKELY(hits == 0)) continue;
    }
    result = ExaminePairBlock<kZeroCompare>(block, 0xFFFF, text, pattern, pair, quick);
    if (result != kGoOn) return result;
  }
}

// One-byte pattern: the first match, unless a 0 byte lies below it.
[[gnu::always_inline]] INSTRQX_READS_WHOLE_BLOCKS inline int32_t ByteSearch(const Byte* text, Byte p0) {
  const __m128i needle = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(p0 * 0x1010101u)), 0);
  const auto address = reinterpret_cast<uintptr_t>(text);
  const Byte* block = reinterpret_cast<const Byte*>(address & ~uintptr_t{15});
  uint32_t keep = (0xFFFFu << (address & 15)) & 0xFFFFu;
  for (;;) {
    const __m128i bytes = LoadBlock(block);
    const __m128i found = _mm_cmpeq_epi8(bytes, needle);
    const uint32_t matches = static_cast<uint32_t>(_mm_movemask_epi8(found)) & keep;
    const uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, found))) & keep;
    if (INSTRQX_UNLIKELY((matches | zeros) != 0)) {
      const uint32_t first = matches & (0u - matches);
      if (matches != 0 && (zeros & (first - 1)) == 0) return Position(block + __builtin_ctz(matches), text);
      return 0;
    }
    keep = 0xFFFF;
    block += 16;
  }
}

}  // namespace

INSTRQX_READS_WHOLE_BLOCKS int32_t InstrQX(int32_t /*start*/, const char* text, const char* pattern, int32_t /*mode*/) {
  const auto* t = reinterpret_cast<const Byte*>(text);
  const auto* p = reinterpret_cast<const Byte*>(pattern);
  const Byte p0 = p[0];
  if (INSTRQX_UNLIKELY(p0 == 0)) return 0;  // empty pattern
  const Byte p1 = p[1];
  if (p1 == 0) return ByteSearch(t, p0);
  if (INSTRQX_UNLIKELY(p0 == 0xFF || p1 == 0xFF)) return PairSearch<true>(t, p);
  return PairSearch<false>(t, p);
}
