#pragma once
// The SSE2 and AVX2 forms of PairBlock, shared by PairBlock_sse2.cpp (16-byte
// blocks) and PairBlock_avx2.cpp (32-byte blocks): Search<V, kFold>, and
// Find<V, kFold> for a needle prepared once (PreparedNeedle.h), where V is
// the width's vector operations (below).
//
// Each probe (PairCheck.h) loads the V::kWidth text bytes that start at its
// offset in the needle (0, 1 and the one ChooseProbes picks, and a fourth
// where it picks one: ProbeChoice.h)
// from the block's first
// position and compares them bytewise; the ANDed compares, gathered into a
// mask of V::kWidth bits, are the block's candidates. The hot loop takes two
// blocks per turn and tests both at once (V::None).
//
// The loop runs while a block's last probe stays inside the text. The
// positions left (fewer than V::kWidth) are taken by one more block that ends
// at the last position, its positions already examined cleared from the
// mask, so that no load reaches past the text; a text with fewer than
// V::kWidth positions in all is searched byte by byte.
//
// The file that includes this defines PAIRBLOCK_VECTOR_TARGET, the target
// attribute of its width (empty for SSE2), and V's functions with it: every
// function here carries it and has internal linkage, so it is compiled for
// that width in that file and nowhere else. It also defines
// PAIRBLOCK_VECTOR_SCAN, empty or [[gnu::always_inline]] inline: whether
// OneShot (the one-shot block loop) is left to the compiler or always
// inlined into its probe count's function (Apart), the choice
// that gives each width's block loop its registers (read the loop in
// objdump before changing it).
//
// V provides:
//   Vec                         the vector type
//   kWidth                      its bytes, 32 at most
//   Load(at)                    kWidth bytes from any address
//   Splat(b)                    b in every byte
//   Or, And, Equal(a, b)        bytewise; Equal gives 0xFF where equal
//   Mask(e)                     bit k set where byte k of e is nonzero (top bit)
//   None(a, b)                  nonzero when neither holds a nonzero byte
//   kFindThenConfirm            the block loop's shape: true, an inner loop
//                               that only finds the next pair of blocks with
//                               a candidate, the checks outside it (where
//                               the checks' calls in the loop would push the
//                               probes out of registers); false, one loop
//                               that checks in place
#include <cstdint>

#include "search/pair/PairCheck.h"

#if !defined(PAIRBLOCK_VECTOR_TARGET) || !defined(PAIRBLOCK_VECTOR_SCAN)
#error "define PAIRBLOCK_VECTOR_TARGET and PAIRBLOCK_VECTOR_SCAN before including PairBlockVector.h"
#endif

namespace {

using pairblock::Byte;

// Sized for three probes, or four where a needle has a fourth: the
// three-probe searches keep the frame they have without one.
template <class V, int kProbes>
struct Probes {
  static constexpr int kN = kProbes > 3 ? 4 : 3;
  typename V::Vec value[kN];
  typename V::Vec orMask[kN];
  std::size_t offset[kN];
};

template <class V, bool kFold>
[[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET inline typename V::Vec Bytes(const Byte* at, typename V::Vec orMask) {
  const typename V::Vec b = V::Load(at);
  return kFold ? V::Or(b, orMask) : b;
}

// 0xFF in each byte of the kWidth positions from `at` that is a candidate.
template <class V, bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET inline typename V::Vec Block(const Byte* at, const Probes<V, kProbes>& p) {
  typename V::Vec e = V::Equal(Bytes<V, kFold>(at, p.orMask[0]), p.value[0]);
  if (kProbes >= 2) e = V::And(e, V::Equal(Bytes<V, kFold>(at + 1, p.orMask[1]), p.value[1]));
  if (kProbes >= 3) e = V::And(e, V::Equal(Bytes<V, kFold>(at + p.offset[2], p.orMask[2]), p.value[2]));
  if (kProbes >= 4) e = V::And(e, V::Equal(Bytes<V, kFold>(at + p.offset[3], p.orMask[3]), p.value[3]));
  return e;
}

// The block loop of a prepared needle with kProbes probes; inlined into the
// one-shot search (OneShot) and the search of a finder's needle (Prepared),
// so that both run this one loop.
template <class V, bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_VECTOR_TARGET inline const char* Scan(const Byte* text, std::size_t textLength,
                                                                       const pairblock::Needle& needle) {
  constexpr std::size_t kWidth = V::kWidth;
  // Positions 0 to positions - 1 can hold the needle; a block from i reads
  // up to text[i + kWidth - 1 + needle.length - 1] at most.
  const std::size_t positions = textLength - needle.length + 1;
  if (positions < kWidth)
    return pairblock::ScalarFind<kFold>(text, positions, needle.bytes, needle.length, needle.probes.offset[2],
                                        needle.plan);
  pairblock::Verifier<kFold> verifier(text, textLength, needle);
  Probes<V, kProbes> p;
  const std::size_t fourth =
      kProbes >= 4 ? pairblock::FourthProbe(needle.bytes, needle.length, needle.probes.offset[2], kFold) : 0;
  for (int k = 0; k < kProbes; ++k) {
    const std::size_t offset = k < 3 ? needle.probes.offset[k] : fourth;
    const pairblock::Probe probe = pairblock::MakeProbe<kFold>(needle.bytes[offset]);
    p.value[k] = V::Splat(probe.value);
    p.orMask[k] = V::Splat(probe.orMask);
    p.offset[k] = offset;
  }
  std::size_t i = 0;
  if constexpr (V::kFindThenConfirm) {
    // The inner loop only finds the next pair of blocks with a candidate,
    // so that the calls of the check stay outside it and the probes stay in
    // registers across its turns.
    while (i + 2 * kWidth <= positions) {
      uint32_t firstMask = 0, secondMask = 0;
      for (; i + 2 * kWidth <= positions; i += 2 * kWidth) {
        const typename V::Vec first = Block<V, kFold, kProbes>(text + i, p);
        const typename V::Vec second = Block<V, kFold, kProbes>(text + i + kWidth, p);
        if (__builtin_expect(V::None(first, second), 1)) continue;
        firstMask = V::Mask(first);
        secondMask = V::Mask(second);
        break;
      }
      if (i + 2 * kWidth > positions) break;
      if (const char* found = verifier.template Confirm<kProbes>(text + i, firstMask))
        return verifier.template Finish<kProbes>(found);
      if (const char* found = verifier.template Confirm<kProbes>(text + i + kWidth, secondMask))
        return verifier.template Finish<kProbes>(found);
      i += 2 * kWidth;
    }
  } else {
    for (; i + 2 * kWidth <= positions; i += 2 * kWidth) {
      const typename V::Vec first = Block<V, kFold, kProbes>(text + i, p);
      const typename V::Vec second = Block<V, kFold, kProbes>(text + i + kWidth, p);
      if (__builtin_expect(V::None(first, second), 1)) continue;
      if (const char* found = verifier.template Confirm<kProbes>(text + i, V::Mask(first)))
        return verifier.template Finish<kProbes>(found);
      if (const char* found = verifier.template Confirm<kProbes>(text + i + kWidth, V::Mask(second)))
        return verifier.template Finish<kProbes>(found);
    }
  }
  if (i + kWidth <= positions) {
    if (const char* found =
            verifier.template Confirm<kProbes>(text + i, V::Mask(Block<V, kFold, kProbes>(text + i, p))))
      return verifier.template Finish<kProbes>(found);
    i += kWidth;
  }
  if (i == positions) return nullptr;
  // The last block ends at the last position; its first i - last positions
  // were examined already (0 < i - last < kWidth).
  const std::size_t last = positions - kWidth;
  const uint32_t fresh = ~uint32_t{0} << (i - last);
  if (const char* found =
          verifier.template Confirm<kProbes>(text + last, V::Mask(Block<V, kFold, kProbes>(text + last, p)) & fresh))
    return verifier.template Finish<kProbes>(found);
  return nullptr;
}

// The one-shot search of a needle that may get a fourth probe (a run or
// period needle's: ProbeChoice.h), out of line, so that the entry of every
// other needle only pays for the test of its last byte.
template <class V, bool kFold>
[[gnu::noinline]] PAIRBLOCK_VECTOR_TARGET const char* MaybeFourProbes(const Byte* text, std::size_t textLength,
                                                                      const Byte* needle, std::size_t needleLength) {
  const pairblock::Needle prepared = pairblock::PrepareNeedle<3>(needle, needleLength, kFold);
  if (prepared.probeCount == 4) return Scan<V, kFold, 4>(text, textLength, prepared);
  return Scan<V, kFold, 3>(text, textLength, prepared);
}

// A one-shot search with kProbes probes: the needle (its probes chosen by
// ChooseProbes) made here, so that it stays in registers.
template <class V, bool kFold, int kProbes>
PAIRBLOCK_VECTOR_SCAN PAIRBLOCK_VECTOR_TARGET const char* OneShot(const Byte* text, std::size_t textLength,
                                                                  const Byte* needle, std::size_t needleLength) {
  return Scan<V, kFold, kProbes>(text, textLength,
                                 pairblock::PrepareNeedle<kProbes, false>(needle, needleLength, kFold));
}

// A one-shot search with kProbes probes in a function of its own: each
// count's frame, saved registers and loop placement are its own, whatever
// the inliner would make of the others (the three-probe search's check
// among them), and the early returns pay no frame.
template <class V, bool kFold, int kProbes>
[[gnu::noinline]] PAIRBLOCK_VECTOR_TARGET const char* Apart(const Byte* text, std::size_t textLength,
                                                            const Byte* needle, std::size_t needleLength) {
  return OneShot<V, kFold, kProbes>(text, textLength, needle, needleLength);
}

template <class V, bool kFold>
PAIRBLOCK_VECTOR_TARGET const char* Search(const char* text, std::size_t textLength, const char* needle,
                                           std::size_t needleLength) {
  if (needleLength == 0) return text;
  if (needleLength > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  const auto* n = reinterpret_cast<const Byte*>(needle);
  switch (pairblock::ProbeCount(needleLength)) {
    case 1:
      return Apart<V, kFold, 1>(t, textLength, n, needleLength);
    case 2:
      return Apart<V, kFold, 2>(t, textLength, n, needleLength);
    default:
      if (__builtin_expect(pairblock::MayHaveFourthProbe(n, needleLength, kFold), 0))
        return MaybeFourProbes<V, kFold>(t, textLength, n, needleLength);
      return Apart<V, kFold, 3>(t, textLength, n, needleLength);
  }
}

// A prepared needle's search with kProbes probes, one function per count
// (as the one-shot search has), so that the short paths do not pay for the
// frame of the long ones; the needle's bytes and probes read from memory.
template <class V, bool kFold, int kProbes>
[[gnu::noinline]] PAIRBLOCK_VECTOR_TARGET const char* Prepared(const Byte* text, std::size_t textLength,
                                                               const pairblock::Needle& needle) {
  return Scan<V, kFold, kProbes>(text, textLength, needle);
}

// A prepared needle's search (FindNeedle in PreparedNeedle.h): needle.length
// >= 1.
template <class V, bool kFold>
PAIRBLOCK_VECTOR_TARGET const char* Find(const char* text, std::size_t textLength, const pairblock::Needle& needle) {
  if (needle.length > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  switch (needle.probeCount) {
    case 1:
      return Prepared<V, kFold, 1>(t, textLength, needle);
    case 2:
      return Prepared<V, kFold, 2>(t, textLength, needle);
    case 3:
      return Prepared<V, kFold, 3>(t, textLength, needle);
    default:
      return Prepared<V, kFold, 4>(t, textLength, needle);
  }
}

}  // namespace
