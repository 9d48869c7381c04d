#pragma once
// Every PairBlock form by name, exact and folded, the two dispatched
// searches at the width they pick, and a PairBlockFinder of each width and
// of the dispatched one, built for the call's needle and searching its text:
// the table the tests and the fuzz target run through (skipping the forms
// PairBlockRuns says this processor lacks).
#include <cstddef>

#include "search/pair/PairBlock.h"
#include "search/pair/PairBlockFinder.h"

struct PairBlockForm {
  const char* name;
  PairWidth width;
  bool fold;
  const char* (*search)(const char*, std::size_t, const char*, std::size_t);
};

// A finder of `width` (the dispatched one's, for Dispatched) built for the
// needle, then one search of the text.
template <PairWidth kWidth, bool kFold, bool kDispatched = false>
const char* FinderSearch(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength) {
  if (kDispatched) {
    if (kFold) return PairBlockFinderCi(needle, needleLength).Find(text, textLength);
    return PairBlockFinder(needle, needleLength).Find(text, textLength);
  }
  if (kFold) return PairBlockFinderCi(needle, needleLength, kWidth).Find(text, textLength);
  return PairBlockFinder(needle, needleLength, kWidth).Find(text, textLength);
}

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
    {"PairBlockFinder_sse2", PairWidth::Sse2, false, FinderSearch<PairWidth::Sse2, false>},
    {"PairBlockFinder_avx2", PairWidth::Avx2, false, FinderSearch<PairWidth::Avx2, false>},
    {"PairBlockFinder_avx512", PairWidth::Avx512, false, FinderSearch<PairWidth::Avx512, false>},
    {"PairBlockFinder_avx512vbmi", PairWidth::Avx512Vbmi, false, FinderSearch<PairWidth::Avx512Vbmi, false>},
    {"PairBlockFinderCi_sse2", PairWidth::Sse2, true, FinderSearch<PairWidth::Sse2, true>},
    {"PairBlockFinderCi_avx2", PairWidth::Avx2, true, FinderSearch<PairWidth::Avx2, true>},
    {"PairBlockFinderCi_avx512", PairWidth::Avx512, true, FinderSearch<PairWidth::Avx512, true>},
    {"PairBlockFinderCi_avx512vbmi", PairWidth::Avx512Vbmi, true, FinderSearch<PairWidth::Avx512Vbmi, true>},
    {"PairBlockFinder", PairBlockWidth(), false, FinderSearch<PairWidth::Sse2, false, true>},
    {"PairBlockFinderCi", PairBlockWidth(), true, FinderSearch<PairWidth::Sse2, true, true>},
};
