// PairBlock_avx512vbmi, PairBlockCi_avx512vbmi: the AVX-512 forms for
// processors with AVX-512F, BW and VBMI, whose block loop takes the second
// probe's bytes from the aligned lines of the first (PairBlockAvx512.h holds
// the algorithm).
//
// Only the functions of this file are compiled for AVX-512 (target
// attributes), so the build stays baseline x86-64; the dispatcher calls them
// only where the processor runs them.
#include "search/pair/PairBlock.h"
#include "search/pair/PairBlockAvx512.h"

PAIRBLOCK_AVX512VBMI const char* PairBlock_avx512vbmi(const char* text, std::size_t textLength, const char* needle,
                                                      std::size_t needleLength) {
  return Search<false, true>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX512VBMI const char* PairBlockCi_avx512vbmi(const char* text, std::size_t textLength, const char* needle,
                                                        std::size_t needleLength) {
  return Search<true, true>(text, textLength, needle, needleLength);
}

PAIRBLOCK_AVX512VBMI const char* pairblock::FindNeedle_avx512vbmi(const char* text, std::size_t textLength,
                                                                  const Needle& needle) {
  return Find<false, true>(text, textLength, needle);
}

PAIRBLOCK_AVX512VBMI const char* pairblock::FindNeedleCi_avx512vbmi(const char* text, std::size_t textLength,
                                                                    const Needle& needle) {
  return Find<true, true>(text, textLength, needle);
}
