#pragma once
// A needle as every form of PairBlock searches for it: its bytes, the probes
// its block compares make (ProbeChoice.h), and, where it was made up front,
// its Two-Way factorisation (TwoWay.h) for the switch past the candidates'
// budget (PairCheck.h). The one-shot forms make one at each call, in
// registers, without the factorisation (the switch then makes it); a
// PairBlockFinder makes one at construction, with it, and keeps it.
#include <cstddef>

#include "search/pair/ProbeChoice.h"
#include "search/pair/TwoWay.h"

namespace pairblock {

struct Needle {
  const unsigned char* bytes;  // length bytes, length >= 1
  std::size_t length;
  ProbeOffsets probes;
  int probeCount;          // how many probes the compares make: 3, 4 with a fourth (HasFourthProbe), or the
                           // length of a shorter needle
  const TwoWayPlan* plan;  // null: made at the switch, if one is made
};

// kProbes: the probe count of the block compare that will search it, when
// the caller knows it (ProbeChoice.h: below 3 the choice reads nothing).
// kFourth: whether the needle may get a fourth probe; false where the caller
// has ruled it out (MayHaveFourthProbe), and then the count is not worked out.
template <int kProbes = 3, bool kFourth = true>
inline Needle PrepareNeedle(const unsigned char* bytes, std::size_t length, bool fold,
                            const TwoWayPlan* plan = nullptr) {
  const ProbeOffsets probes = ChooseProbes<kProbes>(bytes, length, fold);
  const int count = length < 3 ? static_cast<int>(length) : kFourth && HasFourthProbe(length, probes.offset[2]) ? 4 : 3;
  return {bytes, length, probes, count, plan};
}

// The forms' searches of a prepared needle (needle.length >= 1), one per
// width, exact and folded: the contract of PairBlock.h with the needle's
// bytes and probes taken from `needle`. PairBlockFinder calls them; each
// width's named forms run the same block loops on a Needle they make.
const char* FindNeedle_sse2(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedle_avx2(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedle_avx512(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedle_avx512vbmi(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedleCi_sse2(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedleCi_avx2(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedleCi_avx512(const char* text, std::size_t textLength, const Needle& needle);
const char* FindNeedleCi_avx512vbmi(const char* text, std::size_t textLength, const Needle& needle);

}  // namespace pairblock
