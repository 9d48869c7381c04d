#pragma once
// Boost.Algorithm's searchers (Debian's libboost-dev, header only):
// boyer_moore, boyer_moore_horspool and knuth_morris_pratt, each built once
// per case from the needle, outside the timed loop; each timed call searches
// the whole text. The result is the first iterator of the pair they return:
// the match's start, or the text's end.
#include <boost/algorithm/searching/boyer_moore.hpp>
#include <boost/algorithm/searching/boyer_moore_horspool.hpp>
#include <boost/algorithm/searching/knuth_morris_pratt.hpp>

#include "sweep/contenders/Support.h"

namespace contender {

template <class Searcher>
struct BoostSearch {
  static constexpr ContenderKind Kind = ContenderKind::Production;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [searcher = Searcher(c.needle, c.needle + c.needleLength), length = c.length](const char* text) {
      return AsResult(searcher(text, text + length).first);
    };
  }
  static auto PrepareFrom(const Case& c) {
    return [searcher = Searcher(c.needle, c.needle + c.needleLength), length = c.length](const char* text,
                                                                                         int32_t from) {
      return OffsetOf(text, searcher(text + from, text + length).first, text + length);
    };
  }
};

struct BoostBoyerMoore : BoostSearch<boost::algorithm::boyer_moore<const char*>> {
  static constexpr std::string_view Name = "boost_bm";
};
static_assert(Contender<BoostBoyerMoore>);
struct BoostHorspool : BoostSearch<boost::algorithm::boyer_moore_horspool<const char*>> {
  static constexpr std::string_view Name = "boost_bmh";
  static const char* Quadratic() { return HorspoolWorst; }
};
static_assert(Contender<BoostHorspool>);
struct BoostKnuthMorrisPratt : BoostSearch<boost::algorithm::knuth_morris_pratt<const char*>> {
  static constexpr std::string_view Name = "boost_kmp";
};
static_assert(Contender<BoostKnuthMorrisPratt>);

}  // namespace contender
