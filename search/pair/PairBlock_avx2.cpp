// PairBlock_avx2, PairBlockCi_avx2: 32 candidate positions per block with
// AVX2 (PairBlockVector.h holds the algorithm).
//
// Only the functions of this file are compiled for AVX2 (target attributes),
// so the build stays baseline x86-64; the dispatcher calls them only where
// the processor runs them.
#include <immintrin.h>

#include <cstdint>

#include "search/pair/PairBlock.h"

#define PAIRBLOCK_VECTOR_TARGET __attribute__((target("avx2")))
#define PAIRBLOCK_VECTOR_SCAN [[gnu::always_inline]] inline
#include "search/pair/PairBlockVector.h"

namespace {

struct Avx2 {
  static constexpr bool kFindThenConfirm = false;
  using Vec = __m256i;
  static constexpr std::size_t kWidth = 32;
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static Vec Load(const Byte* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static Vec Splat(Byte b) {
    return _mm256_set1_epi8(static_cast<char>(b));
  }
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static Vec Equal(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static uint32_t Mask(Vec e) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(e));
  }
  // vptest of the OR, which sets the flag without leaving the vector unit.
  [[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET static int None(Vec a, Vec b) {
    const Vec any = _mm256_or_si256(a, b);
    return _mm256_testz_si256(any, any);
  }
};

}  // namespace

PAIRBLOCK_VECTOR_TARGET const char* PairBlock_avx2(const char* text, std::size_t textLength, const char* needle,
                                                   std::size_t needleLength) {
  return Search<Avx2, false>(text, textLength, needle, needleLength);
}

PAIRBLOCK_VECTOR_TARGET const char* PairBlockCi_avx2(const char* text, std::size_t textLength, const char* needle,
                                                     std::size_t needleLength) {
  return Search<Avx2, true>(text, textLength, needle, needleLength);
}

PAIRBLOCK_VECTOR_TARGET const char* pairblock::FindNeedle_avx2(const char* text, std::size_t textLength,
                                                               const Needle& needle) {
  return Find<Avx2, false>(text, textLength, needle);
}

PAIRBLOCK_VECTOR_TARGET const char* pairblock::FindNeedleCi_avx2(const char* text, std::size_t textLength,
                                                                 const Needle& needle) {
  return Find<Avx2, true>(text, textLength, needle);
}
