#pragma once
// Boost.Algorithm's searchers (Debian's libboost-dev, header only):
// boyer_moore, boyer_moore_horspool and knuth_morris_pratt, each prebuilt
// as the std searchers are (PrebuiltContenders.h: built once per case from
// the needle, outside the timed loop; each timed call searches the whole
// text; the result is the first iterator of the pair they return).
#include <boost/algorithm/searching/boyer_moore.hpp>
#include <boost/algorithm/searching/boyer_moore_horspool.hpp>
#include <boost/algorithm/searching/knuth_morris_pratt.hpp>

#include "sweep/contenders/PrebuiltContenders.h"

namespace contender {

struct BoostBoyerMoore : PrebuiltSearch<boost::algorithm::boyer_moore<const char*>> {
  static constexpr std::string_view Name = "boost_bm";
};
static_assert(Contender<BoostBoyerMoore>);
struct BoostHorspool : PrebuiltSearch<boost::algorithm::boyer_moore_horspool<const char*>> {
  static constexpr std::string_view Name = "boost_bmh";
  static const char* Quadratic() { return HorspoolWorst; }
};
static_assert(Contender<BoostHorspool>);
struct BoostKnuthMorrisPratt : PrebuiltSearch<boost::algorithm::knuth_morris_pratt<const char*>> {
  static constexpr std::string_view Name = "boost_kmp";
};
static_assert(Contender<BoostKnuthMorrisPratt>);

}  // namespace contender
