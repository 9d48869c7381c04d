#pragma once
// Which of a needle's bytes PairBlock's block compares probe: the offsets in
// the needle whose bytes every candidate position must match before its
// check, one rule for every form, one-shot or prebuilt.
//
//   ChooseProbes(needle, needleLength)   needleLength >= 1
//
// Result: `count` probes (three, or all the bytes of a needle of one or two),
// at offsets 0, 1 and needleLength - 1 (a needle of one byte: offset 0
// alone). Reads nothing of the needle; costs a few instructions.
#include <cstddef>

namespace pairblock {

struct ProbeChoice {
  std::size_t offset[3];
  int count;
};

inline ProbeChoice ChooseProbes(const unsigned char* needle, std::size_t needleLength) {
  (void)needle;
  return {{0, 1, needleLength - 1}, needleLength >= 3 ? 3 : static_cast<int>(needleLength)};
}

}  // namespace pairblock
