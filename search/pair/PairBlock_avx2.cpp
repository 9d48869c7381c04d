// PairBlock_avx2, PairBlockCi_avx2: 32 candidate positions per block with
// AVX2.
//
// Each probe (PairCheck.h) loads the 32 text bytes that start at its offset
// in the needle (0, 1 and needleLength - 1) from the block's first position
// and compares them bytewise; the ANDed compares, gathered into a 32-bit
// mask, are the block's candidates. The hot loop takes two blocks per turn
// and tests both with one OR and one mask.
//
// The loop runs while a block's last probe stays inside the text. The
// positions left (fewer than 32) are taken by one more block that ends at the
// last position, its positions already examined cleared from the mask, so
// that no load reaches past the text; a text with fewer than 32 positions in
// all is searched byte by byte.
//
// Only the functions of this file are compiled for AVX2 (target attributes),
// so the build stays baseline x86-64; the dispatcher calls them only where
// the processor runs them.
#include <immintrin.h>

#include <cstdint>

#include "search/pair/PairBlock.h"
#include "search/pair/PairCheck.h"

#define PAIRBLOCK_AVX2 __attribute__((target("avx2")))

namespace {

using pairblock::Byte;
constexpr std::size_t kWidth = 32;

struct Probes {
  __m256i value[3];
  __m256i orMask[3];
  std::size_t offset[3];
};

template <bool kFold>
[[gnu::always_inline]] PAIRBLOCK_AVX2 inline __m256i Bytes(const Byte* at, __m256i orMask) {
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return kFold ? _mm256_or_si256(b, orMask) : b;
}

// 0xFF in each byte of the 32 positions from `at` that is a candidate.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX2 inline __m256i Block(const Byte* at, const Probes& p) {
  __m256i e = _mm256_cmpeq_epi8(Bytes<kFold>(at, p.orMask[0]), p.value[0]);
  if (kProbes >= 2) e = _mm256_and_si256(e, _mm256_cmpeq_epi8(Bytes<kFold>(at + 1, p.orMask[1]), p.value[1]));
  if (kProbes >= 3) e = _mm256_and_si256(e, _mm256_cmpeq_epi8(Bytes<kFold>(at + p.offset[2], p.orMask[2]), p.value[2]));
  return e;
}

[[gnu::always_inline]] PAIRBLOCK_AVX2 inline uint32_t Mask(__m256i e) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(e));
}

template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX2 inline const char* Scan(const Byte* text, std::size_t textLength,
                                                              const pairblock::Needle& needle) {
  // Positions 0 to positions - 1 can hold the needle; a block from i reads
  // up to text[i + 31 + needleLength - 1].
  const std::size_t positions = textLength - needle.length + 1;
  if (positions < kWidth) return pairblock::ScalarFind<kFold>(text, positions, needle);
  pairblock::Verifier<kFold> verifier(text, textLength, needle);
  Probes p;
  const std::size_t* offsets = needle.probes.offset;
  for (int k = 0; k < kProbes; ++k) {
    const pairblock::Probe probe = pairblock::MakeProbe<kFold>(needle.bytes[offsets[k]]);
    p.value[k] = _mm256_set1_epi8(static_cast<char>(probe.value));
    p.orMask[k] = _mm256_set1_epi8(static_cast<char>(probe.orMask));
    p.offset[k] = offsets[k];
  }
  std::size_t i = 0;
  for (; i + 2 * kWidth <= positions; i += 2 * kWidth) {
    const __m256i first = Block<kFold, kProbes>(text + i, p);
    const __m256i second = Block<kFold, kProbes>(text + i + kWidth, p);
    const __m256i any = _mm256_or_si256(first, second);
    if (__builtin_expect(_mm256_testz_si256(any, any), 1)) continue;
    if (const char* found = verifier.template Confirm<kProbes>(text + i, Mask(first)))
      return verifier.template Finish<kProbes>(found);
    if (const char* found = verifier.template Confirm<kProbes>(text + i + kWidth, Mask(second)))
      return verifier.template Finish<kProbes>(found);
  }
  if (i + kWidth <= positions) {
    if (const char* found = verifier.template Confirm<kProbes>(text + i, Mask(Block<kFold, kProbes>(text + i, p))))
      return verifier.template Finish<kProbes>(found);
    i += kWidth;
  }
  if (i == positions) return nullptr;
  // The last block ends at the last position; its first i - last positions
  // were examined already (0 < i - last < 32).
  const std::size_t last = positions - kWidth;
  const uint32_t fresh = ~uint32_t{0} << (i - last);
  if (const char* found =
          verifier.template Confirm<kProbes>(text + last, Mask(Block<kFold, kProbes>(text + last, p)) & fresh))
    return verifier.template Finish<kProbes>(found);
  return nullptr;
}

// A prepared needle's search with kProbes probes, one function per count
// (as the one-shot search has), so that the short paths do not pay for the
// frame of the long ones.
template <bool kFold, int kProbes>
[[gnu::noinline]] PAIRBLOCK_AVX2 const char* Prepared(const Byte* text, std::size_t textLength,
                                                      const pairblock::Needle& needle) {
  return Scan<kFold, kProbes>(text, textLength, needle);
}

// A prepared needle's search: FindNeedle's body (PreparedNeedle.h), the
// probes and bytes read from `needle` in memory.
template <bool kFold>
[[gnu::always_inline]] PAIRBLOCK_AVX2 inline const char* Find(const char* text, std::size_t textLength,
                                                              const pairblock::Needle& needle) {
  if (needle.length > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  switch (needle.probeCount) {
    case 1:
      return Prepared<kFold, 1>(t, textLength, needle);
    case 2:
      return Prepared<kFold, 2>(t, textLength, needle);
    default:
      return Prepared<kFold, 3>(t, textLength, needle);
  }
}

// A one-shot search with kProbes probes: the needle made here, so that it
// stays in registers, and the block loop inlined, one function per count as
// the search of a prepared needle has one loop per count.
template <bool kFold, int kProbes>
PAIRBLOCK_AVX2 inline const char* OneShot(const Byte* text, std::size_t textLength, const Byte* needle,
                                          std::size_t needleLength) {
  return Scan<kFold, kProbes>(text, textLength, pairblock::PrepareNeedle(needle, needleLength, kFold));
}

template <bool kFold>
PAIRBLOCK_AVX2 const char* Search(const char* text, std::size_t textLength, const char* needle,
                                  std::size_t needleLength) {
  if (needleLength == 0) return text;
  if (needleLength > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  const auto* n = reinterpret_cast<const Byte*>(needle);
  switch (pairblock::ProbeCount(needleLength)) {
    case 1:
      return OneShot<kFold, 1>(t, textLength, n, needleLength);
    case 2:
      return OneShot<kFold, 2>(t, textLength, n, needleLength);
    default:
      return OneShot<kFold, 3>(t, textLength, n, needleLength);
  }
}

}  // namespace

PAIRBLOCK_AVX2 const char* PairBlock_avx2(const char* text, std::size_t textLength, const char* needle,
                                          std::size_t needleLength) {
  return Search<false>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX2 const char* PairBlockCi_avx2(const char* text, std::size_t textLength, const char* needle,
                                            std::size_t needleLength) {
  return Search<true>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX2 const char* pairblock::FindNeedle_avx2(const char* text, std::size_t textLength, const Needle& needle) {
  return Find<false>(text, textLength, needle);
}

PAIRBLOCK_AVX2 const char* pairblock::FindNeedleCi_avx2(const char* text, std::size_t textLength,
                                                        const Needle& needle) {
  return Find<true>(text, textLength, needle);
}
