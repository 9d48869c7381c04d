// The sweep's cases and the plan's (Registration.h).
#include "sweep/Registration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "driver/BenchText.h"
#include "sweep/Inputs.h"
#include "sweep/Roster.h"

namespace sweep {

using namespace contender;

std::vector<Preparation>& Preparations() {
  static std::vector<Preparation> preparations;
  return preparations;
}

std::vector<Skipped>& SkippedCases() {
  static std::vector<Skipped> skipped;
  return skipped;
}

double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

namespace {

// Needles live as long as the run: the registered cases point into them.
// Each has a 64-byte slot of its own in page-aligned blocks, so that a needle
// lies at the same place within its page in every run (heap addresses move
// from run to run).
const char* KeepNeedle(const std::string& needle) {
  constexpr std::size_t Slot = 64, Page = 4096;
  static std::vector<std::unique_ptr<char[]>> blocks;
  static std::size_t used = Page;
  if (needle.size() >= Slot) {
    std::fprintf(stderr, "searchsweep: needle of %zu bytes is too long\n", needle.size());
    std::abort();
  }
  if (used == Page) {
    blocks.push_back(std::make_unique<char[]>(2 * Page));
    used = 0;
  }
  char* block = blocks.back().get();
  block += (Page - reinterpret_cast<uintptr_t>(block) % Page) % Page;
  char* slot = block + used;
  used += Slot;
  std::memcpy(slot, needle.c_str(), needle.size() + 1);
  return slot;
}

// The largest text a contender is swept on (Contenders.h).
template <Contender C>
constexpr int32_t SizeLimit() {
  if constexpr (requires { C::SizeLimit; })
    return C::SizeLimit;
  else
    return std::numeric_limits<int32_t>::max();
}

std::string CaseName(std::string_view contender, Family family, std::string_view needle, int32_t size) {
  return std::string(contender) + "/" + std::string(FamilyName(family)) + "/" + std::string(needle) + "/" +
         std::to_string(size);
}

// One contender on every family, size and needle length (Inputs.h: the texts
// past the caches only in the found family, with the 5- and 42-byte needles).
// Case-folding contenders get the needle with a-z raised to A-Z ("uc"), so
// that every letter must be folded to match; on the smallest texts also as it
// occurs in the text ("lc"), which shows what folding costs them.
template <Contender C>
void RegisterSweep() {
  constexpr bool folding = C::Rule != Match::Exact;
  for (Family family : Families)
    for (int32_t length : NeedleLengths)
      for (LetterCase letterCase : {LetterCase::AsIs, LetterCase::Upper}) {
        if (!folding && letterCase == LetterCase::Upper) continue;
        std::string needleName = "n";
        needleName += std::to_string(length);
        if (folding) needleName += letterCase == LetterCase::Upper ? "uc" : "lc";
        for (int32_t size : TextSizes) {
          if (!InSweep(family, size, length)) continue;
          if (folding && letterCase == LetterCase::AsIs && size > FoldingAsIsLimit) continue;
          if (size > SizeLimit<C>()) continue;
          const Text& text = CaseText(family, size, length);
          const char* needle = KeepNeedle(Needle(family, size, length, letterCase));
          Register<C>(CaseName(C::Name, family, needleName, size), Case{text.bytes, text.length, needle, length});
        }
      }
}

// The floor on every text size of every family, once per text ("any"
// needle: it searches for none).
template <Contender C>
void RegisterFloor() {
  for (Family family : Families)
    for (int32_t size : TextSizes) {
      if (!InSweep(family, size, 5)) continue;
      const Text& text = CaseText(family, size, 5);
      Register<C>(CaseName(C::Name, family, "any", size), Case{text.bytes, text.length, KeepNeedle(""), 0});
    }
}

// A call on the benchmark's own text (SearchText, 16-byte aligned), with one
// of its patterns.
template <Contender C>
void RegisterPlan(std::string_view name, const char* pattern) {
  const Case c{SearchText, static_cast<int32_t>(std::strlen(SearchText)), pattern,
               static_cast<int32_t>(std::strlen(pattern))};
  Register<C>("plan/" + std::string(name), c);
}

// The benchmark's own calls, row by row as searchbench times them, so that a
// plan case's ticks/call can be put beside the report's average. The names
// are the report's labels, a space written as an underscore ("average
// crt_strstr", "average InstrCi 1s", "average StrStrI"), even where the sweep
// names the contender otherwise (strstr, strcasestr); the skip-table rows
// are named by routine, with the report's suffix for the short or long
// pattern ("avg Boyer-Moore s", "avg BMiL Kestrum").
void RegisterBenchmarkRows() {
  RegisterPlan<FloorStrlen>("floor_strlen", ShortPattern);
  RegisterPlan<Strstr>("crt_strstr", ShortPattern);
  RegisterPlan<FinstrSearch>("finstr", ShortPattern);
  RegisterPlan<InstrQXSearch>("InstrQX", ShortPattern);
  RegisterPlan<InStringVSearch>("InStringV", ShortPattern);
  RegisterPlan<InstrCiFolded>("InstrCi_1s", ShortPatternCi);
  RegisterPlan<InstrCiFirstFolded>("InstrCi_2s", ShortPatternCi);
  RegisterPlan<InstrCiFolded>("InstrCi_1L", LongPatternCi);
  RegisterPlan<InstrCiFirstFolded>("InstrCi_2L", LongPatternCi);
  RegisterPlan<BoyerMooreSearch>("BoyerMoore_s", ShortPattern);
  RegisterPlan<BoyerMooreSearch>("BoyerMoore_L", LongPattern);
  RegisterPlan<BMKestrumSearch>("BMKestrum", ShortPattern);
  RegisterPlan<BMiKestrumSearch>("BMiKestrum_S", ShortPatternCi);
  RegisterPlan<BMiKestrumSearch>("BMiKestrum_L", LongPatternCi);
  RegisterPlan<IstringSearch>("istring", ShortPattern);
  RegisterPlan<Strcasestr>("StrStrI", ShortPatternCi);
}

}  // namespace

void RegisterAll() {
  RegisterBenchmarkRows();
  ForEachContender([]<class C>(Entry<C> entry) {
    if (entry.plan == PlanCase::Own) RegisterPlan<C>(C::Name, C::Rule == Match::Exact ? ShortPattern : ShortPatternCi);
  });
  ForEachContender([]<class C>(Entry<C>) {
    if constexpr (C::Kind == ContenderKind::Floor)
      RegisterFloor<C>();
    else
      RegisterSweep<C>();
  });
}

void RecordKinds() {
  ForEachContender([]<class C>(Entry<C>) {
    benchmark::AddCustomContext("kind " + std::string(C::Name), std::string(KindName(C::Kind)));
  });
}

}  // namespace sweep
