#pragma once
// Every PairBlock form by name, exact and folded, and the two dispatched
// searches at the width they pick: the table the tests and the fuzz target
// run through (skipping the forms PairBlockRuns says this processor lacks).
#include <cstddef>

#include "search/pair/PairBlock.h"

struct PairBlockForm {
  const char* name;
  PairWidth width;
  bool fold;
  const char* (*search)(const char*, std::size_t, const char*, std::size_t);
};

inline const PairBlockForm PairBlockForms[] = {
    {"PairBlock_sse2", PairWidth::Sse2, false, PairBlock_sse2},
    {"PairBlock_avx2", PairWidth::Avx2, false, PairBlock_avx2},
    {"PairBlock_avx512", PairWidth::Avx512, false, PairBlock_avx512},
    {"PairBlock_avx512vbmi", PairWidth::Avx512Vbmi, false, PairBlock_avx512vbmi},
    {"PairBlockCi_sse2", PairWidth::Sse2, true, PairBlockCi_sse2},
    {"PairBlockCi_avx2", PairWidth::Avx2, true, PairBlockCi_avx2},
    {"PairBlockCi_avx512", PairWidth::Avx512, true, PairBlockCi_avx512},
    {"PairBlockCi_avx512vbmi", PairWidth::Avx512Vbmi, true, PairBlockCi_avx512vbmi},
    {"PairBlock", PairBlockWidth(), false, PairBlock},
    {"PairBlockCi", PairBlockWidth(), true, PairBlockCi},
};
