#pragma once
// Which of a needle's bytes PairBlock's block compares probe: the offsets in
// the needle whose bytes every candidate position must match before its
// check, one rule for every form, one-shot or prebuilt.
//
//   ChooseProbes(needle, needleLength, fold)   needleLength >= 1
//
// Result: offsets 0, 1 and needleLength - 1 (0, 1 and 1 for a needle of one
// or two bytes, whose probes are its bytes alone: ProbeCount in PairCheck.h
// says how many of the offsets a needle's compares use). The same whether
// or not the search folds; reads nothing of the needle; costs a few
// instructions.
#include <cstddef>

namespace pairblock {

struct ProbeOffsets {
  std::size_t offset[3];
};

inline ProbeOffsets ChooseProbes(const unsigned char* needle, std::size_t needleLength, bool fold) {
  (void)needle;
  (void)fold;
  if (needleLength < 3) return {{0, 1, 1}};
  return {{0, 1, needleLength - 1}};
}

}  // namespace pairblock
