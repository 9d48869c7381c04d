#pragma once
// The contenders the sweep races, in one list: each is swept on every text
// and needle its size limit and contract take (exact or folding by its
// rule), and gets a case on the benchmark's text when marked so. The order
// of the list is the order of registration, and with it of preparation
// (CaseRun.h): where searchers and compiled patterns lie in memory.
//
// A new contender: its struct (LibraryContenders.h, PrebuiltContenders.h,
// RoutineContenders.h, or a header of its own for a library CMake finds),
// one line here (for a library's contender, a line VisitIfBuilt and its
// stand-in in the library's block below), and for a routine of the project
// its files in search/.
#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "sweep/contenders/Contract.h"
#include "sweep/contenders/LibraryContenders.h"
#include "sweep/contenders/PairBlockContenders.h"
#include "sweep/contenders/PrebuiltContenders.h"
#include "sweep/contenders/RoutineContenders.h"

namespace contender {
// The stand-in for each contender of a production library that CMake has not
// found (sweep_contender_library defines SWEEP_WITH_NAME for each one it
// has): ForEachContender passes over it, so that one list serves every build.
struct NotBuilt {};
}  // namespace contender

#ifdef SWEEP_WITH_HYPERSCAN
#include "sweep/contenders/HyperscanContender.h"
#else
namespace contender {
using Hyperscan = NotBuilt;
using HyperscanCaseless = NotBuilt;
}  // namespace contender
#endif
#ifdef SWEEP_WITH_PCRE2
#include "sweep/contenders/Pcre2Contender.h"
#else
namespace contender {
using Pcre2Jit = NotBuilt;
using Pcre2JitCaseless = NotBuilt;
}  // namespace contender
#endif
#ifdef SWEEP_WITH_RE2
#include "sweep/contenders/Re2Contender.h"
#else
namespace contender {
using Re2 = NotBuilt;
using Re2Caseless = NotBuilt;
}  // namespace contender
#endif
#ifdef SWEEP_WITH_BOOST
#include "sweep/contenders/BoostContenders.h"
#else
namespace contender {
using BoostBoyerMoore = NotBuilt;
using BoostHorspool = NotBuilt;
using BoostKnuthMorrisPratt = NotBuilt;
}  // namespace contender
#endif
#ifdef SWEEP_WITH_MEMCHR
#include "sweep/contenders/MemchrContenders.h"
#else
namespace contender {
using MemchrMemmem = NotBuilt;
using MemchrFinder = NotBuilt;
}  // namespace contender
#endif

namespace sweep {

// What the run's context says of the libraries built in beyond their
// contenders' kinds: the memchr crate's version, build and vectors.
inline std::vector<std::pair<std::string, std::string>> LibraryContext() {
  std::vector<std::pair<std::string, std::string>> keys;
#ifdef SWEEP_WITH_MEMCHR
  keys.emplace_back("memchr", contender::MemchrContext());
#endif
  return keys;
}

// Whether a contender gets a case "plan/NAME" on the benchmark's text with
// the benchmark's short pattern ("wings", "Wings" when folding). The
// benchmark's own rows (Registration.cpp) cover the contenders it times.
enum class PlanCase { Own, None };

template <Contender C>
struct Entry {
  using Type = C;
  PlanCase plan;
};

// visit(Entry<C>{plan}), unless C is a contender this build has not (NotBuilt).
template <class C, class Visit>
void VisitIfBuilt(Visit& visit, PlanCase plan) {
  if constexpr (!std::same_as<C, contender::NotBuilt>) visit(Entry<C>{plan});
}

// Calls `visit(Entry<C>{...})` for every contender of this build, in order.
template <class Visit>
void ForEachContender(Visit&& visit) {
  using namespace contender;
  visit(Entry<FloorStrlen>{PlanCase::None});
  visit(Entry<Strstr>{PlanCase::None});
  visit(Entry<Memmem>{PlanCase::Own});
  visit(Entry<StringViewFind>{PlanCase::Own});
  visit(Entry<HorspoolPerCall>{PlanCase::None});
  visit(Entry<FinstrSearch>{PlanCase::None});
  visit(Entry<InstrQXSearch>{PlanCase::None});
  visit(Entry<InStringVSearch>{PlanCase::None});
  visit(Entry<IstringSearch>{PlanCase::None});
  visit(Entry<InstrCiExact>{PlanCase::None});
  visit(Entry<BoyerMooreSearch>{PlanCase::None});
  visit(Entry<BMKestrumSearch>{PlanCase::None});
  visit(Entry<Strcasestr>{PlanCase::None});
  visit(Entry<InstrCiFolded>{PlanCase::None});
  visit(Entry<BMiKestrumSearch>{PlanCase::None});
  visit(Entry<HorspoolPrebuilt>{PlanCase::Own});
  visit(Entry<BoyerMoorePrebuilt>{PlanCase::Own});
  VisitIfBuilt<Hyperscan>(visit, PlanCase::Own);
  VisitIfBuilt<Pcre2Jit>(visit, PlanCase::Own);
  VisitIfBuilt<Re2>(visit, PlanCase::Own);
  VisitIfBuilt<BoostBoyerMoore>(visit, PlanCase::Own);
  VisitIfBuilt<BoostHorspool>(visit, PlanCase::Own);
  VisitIfBuilt<BoostKnuthMorrisPratt>(visit, PlanCase::Own);
  VisitIfBuilt<HyperscanCaseless>(visit, PlanCase::Own);
  VisitIfBuilt<Pcre2JitCaseless>(visit, PlanCase::Own);
  VisitIfBuilt<Re2Caseless>(visit, PlanCase::Own);
  // Last, so that the cases above keep their places in memory.
  visit(Entry<PairBlockSse2>{PlanCase::Own});
  visit(Entry<PairBlockAvx2>{PlanCase::Own});
  visit(Entry<PairBlockAvx512>{PlanCase::Own});
  visit(Entry<PairBlockAvx512Vbmi>{PlanCase::Own});
  visit(Entry<PairBlockCiSse2>{PlanCase::Own});
  visit(Entry<PairBlockCiAvx2>{PlanCase::Own});
  visit(Entry<PairBlockCiAvx512>{PlanCase::Own});
  visit(Entry<PairBlockCiAvx512Vbmi>{PlanCase::Own});
  VisitIfBuilt<MemchrMemmem>(visit, PlanCase::Own);
  VisitIfBuilt<MemchrFinder>(visit, PlanCase::Own);
  visit(Entry<PairBlockFinderExact>{PlanCase::Own});
  visit(Entry<PairBlockFinderFolded>{PlanCase::Own});
}

}  // namespace sweep
