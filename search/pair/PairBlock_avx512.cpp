// PairBlock_avx512, PairBlockCi_avx512: the AVX-512 forms for processors
// with AVX-512F and BW (PairBlockAvx512.h holds the algorithm).
//
// Only the functions of this file are compiled for AVX-512 (target
// attributes), so the build stays baseline x86-64; the dispatcher calls them
// only where the processor runs them.
#include "search/pair/PairBlock.h"
#include "search/pair/PairBlockAvx512.h"

PAIRBLOCK_AVX512 const char* PairBlock_avx512(const char* text, std::size_t textLength, const char* needle,
                                              std::size_t needleLength) {
  return Search<false, false>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX512 const char* PairBlockCi_avx512(const char* text, std::size_t textLength, const char* needle,
                                                std::size_t needleLength) {
  return Search<true, false>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX512 const char* pairblock::FindNeedle_avx512(const char* text, std::size_t textLength,
                                                          const Needle& needle) {
  return Find<false, false>(text, textLength, needle);
}

PAIRBLOCK_AVX512 const char* pairblock::FindNeedleCi_avx512(const char* text, std::size_t textLength,
                                                            const Needle& needle) {
  return Find<true, false>(text, textLength, needle);
}
