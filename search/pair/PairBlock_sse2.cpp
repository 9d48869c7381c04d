// PairBlock_sse2, PairBlockCi_sse2: 16 candidate positions per block with
// SSE2, which every x86-64 processor has (PairBlockVector.h holds the
// algorithm).
//
// The form every x86-64 processor runs, and the one the dispatcher falls
// back on.
#include <emmintrin.h>

#include <cstdint>

#include "search/pair/PairBlock.h"

#define PAIRBLOCK_VECTOR_TARGET
#define PAIRBLOCK_VECTOR_SCAN
#include "search/pair/PairBlockVector.h"

namespace {

struct Sse2 {
  static constexpr bool kFindThenConfirm = true;
  using Vec = __m128i;
  static constexpr std::size_t kWidth = 16;
  [[gnu::always_inline]] static Vec Load(const Byte* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  [[gnu::always_inline]] static Vec Splat(Byte b) { return _mm_set1_epi8(static_cast<char>(b)); }
  [[gnu::always_inline]] static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
  [[gnu::always_inline]] static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
  [[gnu::always_inline]] static Vec Equal(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
  [[gnu::always_inline]] static uint32_t Mask(Vec e) { return static_cast<uint32_t>(_mm_movemask_epi8(e)); }
  // One movemask of the OR: SSE2 has no vector test.
  [[gnu::always_inline]] static int None(Vec a, Vec b) { return Mask(_mm_or_si128(a, b)) == 0; }
};

}  // namespace

const char* PairBlock_sse2(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength) {
  return Search<Sse2, false>(text, textLength, needle, needleLength);
}

const char* PairBlockCi_sse2(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength) {
  return Search<Sse2, true>(text, textLength, needle, needleLength);
}

const char* pairblock::FindNeedle_sse2(const char* text, std::size_t textLength, const Needle& needle) {
  return Find<Sse2, false>(text, textLength, needle);
}

const char* pairblock::FindNeedleCi_sse2(const char* text, std::size_t textLength, const Needle& needle) {
  return Find<Sse2, true>(text, textLength, needle);
}
