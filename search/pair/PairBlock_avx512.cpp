// PairBlock_avx512, PairBlockCi_avx512: 64 candidate positions per block
// with AVX-512BW.
//
// Each probe (PairCheck.h) loads the 64 text bytes that start at its offset
// in the needle (0, 1 and needleLength - 1) from the block's first position,
// and compares them into a 64-bit mask, each compare masked by the one
// before, so that the last mask holds the positions all probes match: the
// candidates. The hot loop takes two blocks per turn and tests both masks
// with one OR.
//
// The loop runs while a block's last probe stays inside the text; the rest
// (fewer than 64 positions, all of a short text) is one block whose loads
// are masked to those positions. A masked-off byte is neither read nor able
// to fault, and loads as 0, which the compare's mask then leaves out.
//
// Only the functions of this file are compiled for AVX-512 (target
// attributes), so the build stays baseline x86-64; the dispatcher calls them
// only where the processor runs them.
#include <immintrin.h>

#include <cstdint>

#include "search/pair/PairBlock.h"
#include "search/pair/PairCheck.h"

#define PAIRBLOCK_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

using pairblock::Byte;
constexpr std::size_t kWidth = 64;

struct Probes {
  __m512i value[3];
  __m512i orMask[3];
  std::size_t offset[3];
};

template <bool kFold>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __m512i Bytes(const Byte* at, __m512i orMask) {
  const __m512i b = _mm512_loadu_si512(at);
  return kFold ? _mm512_or_si512(b, orMask) : b;
}

template <bool kFold>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __m512i SomeBytes(const Byte* at, __mmask64 keep, __m512i orMask) {
  const __m512i b = _mm512_maskz_loadu_epi8(keep, at);
  return kFold ? _mm512_or_si512(b, orMask) : b;
}

// The candidates among the 64 positions from `at`.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __mmask64 Block(const Byte* at, const Probes& p) {
  __mmask64 m = _mm512_cmpeq_epi8_mask(Bytes<kFold>(at, p.orMask[0]), p.value[0]);
  if (kProbes >= 2) m = _mm512_mask_cmpeq_epi8_mask(m, Bytes<kFold>(at + 1, p.orMask[1]), p.value[1]);
  if (kProbes >= 3) m = _mm512_mask_cmpeq_epi8_mask(m, Bytes<kFold>(at + p.offset[2], p.orMask[2]), p.value[2]);
  return m;
}

// The same for the positions of `keep` only, reading no byte beyond them.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __mmask64 PartBlock(const Byte* at, __mmask64 keep, const Probes& p) {
  __mmask64 m = _mm512_mask_cmpeq_epi8_mask(keep, SomeBytes<kFold>(at, keep, p.orMask[0]), p.value[0]);
  if (kProbes >= 2) m = _mm512_mask_cmpeq_epi8_mask(m, SomeBytes<kFold>(at + 1, keep, p.orMask[1]), p.value[1]);
  if (kProbes >= 3)
    m = _mm512_mask_cmpeq_epi8_mask(m, SomeBytes<kFold>(at + p.offset[2], keep, p.orMask[2]), p.value[2]);
  return m;
}

// The first candidate of a block that the middle bytes confirm, or null.
template <bool kFold>
PAIRBLOCK_AVX512 inline const char* Confirm(const Byte* at, uint64_t candidates, const Byte* needle,
                                            std::size_t needleLength) {
  while (candidates != 0) {
    const Byte* c = at + __builtin_ctzll(candidates);
    if (pairblock::MiddleMatches<kFold>(c, needle, needleLength)) return reinterpret_cast<const char*>(c);
    candidates &= candidates - 1;
  }
  return nullptr;
}

template <bool kFold, int kProbes>
PAIRBLOCK_AVX512 const char* Scan(const Byte* text, std::size_t textLength, const Byte* needle,
                                  std::size_t needleLength) {
  Probes p;
  const std::size_t offsets[3] = {0, 1, needleLength - 1};
  for (int k = 0; k < kProbes; ++k) {
    const pairblock::Probe probe = pairblock::MakeProbe<kFold>(needle[offsets[k]]);
    p.value[k] = _mm512_set1_epi8(static_cast<char>(probe.value));
    p.orMask[k] = _mm512_set1_epi8(static_cast<char>(probe.orMask));
    p.offset[k] = offsets[k];
  }
  // Positions 0 to positions - 1 can hold the needle; a block from i reads
  // up to text[i + 63 + needleLength - 1].
  const std::size_t positions = textLength - needleLength + 1;
  std::size_t i = 0;
  for (; i + 2 * kWidth <= positions; i += 2 * kWidth) {
    const __mmask64 first = Block<kFold, kProbes>(text + i, p);
    const __mmask64 second = Block<kFold, kProbes>(text + i + kWidth, p);
    if ((first | second) == 0) continue;
    if (const char* found = Confirm<kFold>(text + i, first, needle, needleLength)) return found;
    if (const char* found = Confirm<kFold>(text + i + kWidth, second, needle, needleLength)) return found;
  }
  if (i + kWidth <= positions) {
    if (const char* found = Confirm<kFold>(text + i, Block<kFold, kProbes>(text + i, p), needle, needleLength))
      return found;
    i += kWidth;
  }
  if (i == positions) return nullptr;
  const __mmask64 keep = (uint64_t{1} << (positions - i)) - 1;  // fewer than 64 positions are left
  return Confirm<kFold>(text + i, PartBlock<kFold, kProbes>(text + i, keep, p), needle, needleLength);
}

template <bool kFold>
PAIRBLOCK_AVX512 const char* Search(const char* text, std::size_t textLength, const char* needle,
                                    std::size_t needleLength) {
  if (needleLength == 0) return text;
  if (needleLength > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  const auto* n = reinterpret_cast<const Byte*>(needle);
  switch (pairblock::ProbeCount(needleLength)) {
    case 1:
      return Scan<kFold, 1>(t, textLength, n, needleLength);
    case 2:
      return Scan<kFold, 2>(t, textLength, n, needleLength);
    default:
      return Scan<kFold, 3>(t, textLength, n, needleLength);
  }
}

}  // namespace

PAIRBLOCK_AVX512 const char* PairBlock_avx512(const char* text, std::size_t textLength, const char* needle,
                                              std::size_t needleLength) {
  return Search<false>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX512 const char* PairBlockCi_avx512(const char* text, std::size_t textLength, const char* needle,
                                                std::size_t needleLength) {
  return Search<true>(text, textLength, needle, needleLength);
}
