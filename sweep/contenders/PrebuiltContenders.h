#pragma once
// The C++ library's searchers prebuilt: std::search with a searcher built
// once per case from the needle, outside the timed loop.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "sweep/contenders/Support.h"

namespace contender {

// std::search with a std::boyer_moore_horspool_searcher built once per
// case, outside the timed loop.
struct HorspoolPrebuilt {
  static constexpr std::string_view Name = "std_search_bmh_prebuilt";
  static constexpr ContenderKind Kind = ContenderKind::Production;
  static const char* Quadratic() { return HorspoolWorst; }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [length = c.length, searcher = std::boyer_moore_horspool_searcher(c.needle, c.needle + c.needleLength)](
               const char* text) { return AsResult(std::search(text, text + length, searcher)); };
  }
  static auto PrepareFrom(const Case& c) {
    return [length = c.length, searcher = std::boyer_moore_horspool_searcher(c.needle, c.needle + c.needleLength)](
               const char* text, int32_t from) {
      return OffsetOf(text, std::search(text + from, text + length, searcher), text + length);
    };
  }
};
static_assert(Contender<HorspoolPrebuilt>);

// std::search with a std::boyer_moore_searcher built once per case, outside
// the timed loop.
struct BoyerMoorePrebuilt {
  static constexpr std::string_view Name = "std_search_bm_prebuilt";
  static constexpr ContenderKind Kind = ContenderKind::Production;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [length = c.length, searcher = std::boyer_moore_searcher(c.needle, c.needle + c.needleLength)](
               const char* text) { return AsResult(std::search(text, text + length, searcher)); };
  }
  static auto PrepareFrom(const Case& c) {
    return [length = c.length, searcher = std::boyer_moore_searcher(c.needle, c.needle + c.needleLength)](
               const char* text, int32_t from) {
      return OffsetOf(text, std::search(text + from, text + length, searcher), text + length);
    };
  }
};
static_assert(Contender<BoyerMoorePrebuilt>);

}  // namespace contender
