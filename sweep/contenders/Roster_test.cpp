// The roster of a build that has found none of the production libraries:
// this test is compiled without their SWEEP_WITH_* definitions, so each of
// their contenders is a NotBuilt stand-in, which ForEachContender must pass
// over while visiting every other contender in the same order as a full
// build. That it compiles at all shows that every library's contender in the
// list has its stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/contenders/Roster.h"

#if defined(SWEEP_WITH_HYPERSCAN) || defined(SWEEP_WITH_PCRE2) || defined(SWEEP_WITH_RE2) || defined(SWEEP_WITH_BOOST)
#error "Roster_test is the build without the production libraries"
#endif

TEST(Roster, WithoutTheProductionLibrariesListsEveryOtherContenderInOrder) {
  std::vector<std::string> names;
  sweep::ForEachContender([&]<class C>(sweep::Entry<C>) { names.emplace_back(C::Name); });
  const std::vector<std::string> expected = {"floor_strlen",
                                             "strstr",
                                             "memmem",
                                             "string_view_find",
                                             "std_search_bmh_call",
                                             "finstr",
                                             "InstrQX",
                                             "InStringV",
                                             "istring",
                                             "InstrCi_m0",
                                             "BoyerMoore",
                                             "BMKestrum",
                                             "strcasestr",
                                             "InstrCi_m1",
                                             "BMiKestrum",
                                             "std_search_bmh_prebuilt",
                                             "std_search_bm_prebuilt",
                                             "PairBlock_sse2",
                                             "PairBlock_avx2",
                                             "PairBlock_avx512",
                                             "PairBlock_avx512vbmi",
                                             "PairBlockCi_sse2",
                                             "PairBlockCi_avx2",
                                             "PairBlockCi_avx512",
                                             "PairBlockCi_avx512vbmi",
                                             "PairBlockFinder",
                                             "PairBlockFinderCi"};
  EXPECT_EQ(names, expected);
}
