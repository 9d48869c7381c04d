#pragma once
// Searchers prebuilt: a searcher object built once per case from the
// needle, outside the timed loop; each timed call searches the whole text
// (or the rest of it, from an offset) with it. One template serves every
// searcher that is built from the needle's [first, last) and called on the
// text's [first, last), returning the match's [first, last) as a pair:
// the std searchers (which std::search(first, last, searcher) calls just
// so) and Boost.Algorithm's (BoostContenders.h). The result is the pair's
// first iterator: the match's start, or the text's end.
#include <cstdint>
#include <functional>
#include <string_view>

#include "sweep/contenders/Support.h"

namespace contender {

// Every member but Name (and Quadratic, where the searcher has a
// quadratic worst case), which each searcher's struct adds.
template <class Searcher>
struct PrebuiltSearch {
  static constexpr ContenderKind Kind = ContenderKind::Prebuilt;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [length = c.length, searcher = Searcher(c.needle, c.needle + c.needleLength)](const char* text) {
      return AsResult(searcher(text, text + length).first);
    };
  }
  static auto PrepareFrom(const Case& c) {
    return
        [length = c.length, searcher = Searcher(c.needle, c.needle + c.needleLength)](const char* text, int32_t from) {
          return OffsetOf(text, searcher(text + from, text + length).first, text + length);
        };
  }
};

// std::search with a std::boyer_moore_horspool_searcher.
struct HorspoolPrebuilt : PrebuiltSearch<std::boyer_moore_horspool_searcher<const char*>> {
  static constexpr std::string_view Name = "std_search_bmh_prebuilt";
  static const char* Quadratic() { return HorspoolWorst; }
};
static_assert(Contender<HorspoolPrebuilt>);

// std::search with a std::boyer_moore_searcher.
struct BoyerMoorePrebuilt : PrebuiltSearch<std::boyer_moore_searcher<const char*>> {
  static constexpr std::string_view Name = "std_search_bm_prebuilt";
};
static_assert(Contender<BoyerMoorePrebuilt>);

}  // namespace contender
