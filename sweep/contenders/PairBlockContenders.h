#pragma once
// The sweep's contenders for PairBlock: every named form, exact and folded,
// under names that say the width. A form this processor cannot run is
// refused with the reason, so that its cases are listed as skipped instead
// of faulting; the dispatched PairBlock is the widest of those that run.
// Beside them the prebuilt PairBlockFinder and PairBlockFinderCi, built once
// per case at the widest width, as the other prebuilt searchers are.
#include <cstddef>
#include <string_view>

#include "search/pair/PairBlock.h"
#include "search/pair/PairBlockFinder.h"
#include "sweep/contenders/Support.h"

namespace contender {

inline const char* RefuseMissingWidth(PairWidth width) {
  if (PairBlockRuns(width)) return nullptr;
  switch (width) {
    case PairWidth::Avx2:
      return "this processor (or its operating system) does not offer AVX2";
    case PairWidth::Avx512:
      return "this processor (or its operating system) does not offer AVX-512BW";
    case PairWidth::Avx512Vbmi:
      return "this processor (or its operating system) does not offer AVX-512BW and VBMI";
    // SSE2 has no reason text: it leaves the switch and gets the null below, so this width is
    // never refused.
    case PairWidth::Sse2:
      break;
  }
  return nullptr;
}

template <PairWidth Width, bool Fold>
struct PairBlockSearch {
  // A constant pointer, so the width is settled before the timed loop. The last branch takes every
  // width not named above it: a new PairWidth needs its own branch here and in Name, or it would
  // run the SSE2 form under the SSE2 name.
  static constexpr const char* (*Search)(const char*, std::size_t, const char*,
                                         std::size_t) = Width == PairWidth::Avx512Vbmi
                                                            ? (Fold ? PairBlockCi_avx512vbmi : PairBlock_avx512vbmi)
                                                        : Width == PairWidth::Avx512
                                                            ? (Fold ? PairBlockCi_avx512 : PairBlock_avx512)
                                                        : Width == PairWidth::Avx2
                                                            ? (Fold ? PairBlockCi_avx2 : PairBlock_avx2)
                                                            : (Fold ? PairBlockCi_sse2 : PairBlock_sse2);
  static constexpr std::string_view Name =
      Width == PairWidth::Avx512Vbmi ? (Fold ? "PairBlockCi_avx512vbmi" : "PairBlock_avx512vbmi")
      : Width == PairWidth::Avx512   ? (Fold ? "PairBlockCi_avx512" : "PairBlock_avx512")
      : Width == PairWidth::Avx2     ? (Fold ? "PairBlockCi_avx2" : "PairBlock_avx2")
                                     : (Fold ? "PairBlockCi_sse2" : "PairBlock_sse2");
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  // Must follow the same flag as Search, since the reference counts by this rule: "WINGS" in
  // "Wings wings WINGS wingS" occurs 4 times folded and once exact.
  static constexpr Match Rule = Fold ? Match::AsciiFold : Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return RefuseMissingWidth(Width); }
  static auto Prepare(const Case& c) {
    // The Case is copied but the needle's bytes are not, so they must outlive the callable.
    return [c](const char* text) {
      return AsResult(
          Search(text, static_cast<std::size_t>(c.length), c.needle, static_cast<std::size_t>(c.needleLength)));
    };
  }
  // The rest of the text, pointer past the match and the remaining length.
  static auto PrepareFrom(const Case& c) {
    // The offset is measured from text, not from the search's start: for "abc" in "abcxxabc", from
    // = 3 searches the last 5 bytes and yields 5. A from beyond the length would make the
    // subtraction negative and the cast a huge size; from equal to it leaves 0 bytes.
    return [c](const char* text, int32_t from) {
      return OffsetOf(text, Search(text + from, static_cast<std::size_t>(c.length - from), c.needle,
                                   static_cast<std::size_t>(c.needleLength)));
    };
  }
};

using PairBlockSse2 = PairBlockSearch<PairWidth::Sse2, false>;
using PairBlockAvx2 = PairBlockSearch<PairWidth::Avx2, false>;
using PairBlockAvx512 = PairBlockSearch<PairWidth::Avx512, false>;
using PairBlockAvx512Vbmi = PairBlockSearch<PairWidth::Avx512Vbmi, false>;
using PairBlockCiSse2 = PairBlockSearch<PairWidth::Sse2, true>;
using PairBlockCiAvx2 = PairBlockSearch<PairWidth::Avx2, true>;
using PairBlockCiAvx512 = PairBlockSearch<PairWidth::Avx512, true>;
using PairBlockCiAvx512Vbmi = PairBlockSearch<PairWidth::Avx512Vbmi, true>;
static_assert(Contender<PairBlockSse2> && Contender<PairBlockAvx2> && Contender<PairBlockAvx512> &&
              Contender<PairBlockAvx512Vbmi>);
static_assert(Contender<PairBlockCiSse2> && Contender<PairBlockCiAvx2> && Contender<PairBlockCiAvx512> &&
              Contender<PairBlockCiAvx512Vbmi>);

// PairBlockFinder (exact) or PairBlockFinderCi, built once per case outside
// the timed loop; each timed call is one Find of the whole text (or of the
// rest of it, from an offset, with the same finder). Its time is linear
// (PairBlockFinder.h), so nothing is capped.
template <bool Fold>
struct PairBlockFinderSearch {
  static constexpr std::string_view Name = Fold ? "PairBlockFinderCi" : "PairBlockFinder";
  static constexpr ContenderKind Kind = ContenderKind::Prebuilt;
  static constexpr Match Rule = Fold ? Match::AsciiFold : Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  // Held by value in the body, as the std searchers are: a finder is one
  // pointer to its state, so a call reads that state through the body alone.
  static PairBlockFinder Build(const Case& c) {
    const auto length = static_cast<std::size_t>(c.needleLength);
    if (Fold) return PairBlockFinderCi(c.needle, length);
    return PairBlockFinder(c.needle, length);
  }
  static auto Prepare(const Case& c) {
    return [finder = Build(c), length = static_cast<std::size_t>(c.length)](const char* text) {
      return AsResult(finder.Find(text, length));
    };
  }
  static auto PrepareFrom(const Case& c) {
    return [finder = Build(c), length = c.length](const char* text, int32_t from) {
      return OffsetOf(text, finder.Find(text + from, static_cast<std::size_t>(length - from)));
    };
  }
};

using PairBlockFinderExact = PairBlockFinderSearch<false>;
using PairBlockFinderFolded = PairBlockFinderSearch<true>;
static_assert(Contender<PairBlockFinderExact> && Contender<PairBlockFinderFolded>);

}  // namespace contender
