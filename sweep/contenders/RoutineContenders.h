#pragma once
// The routines of the project's search library (search/), each called as
// its header states.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "search/search.h"
#include "sweep/contenders/Support.h"

namespace contender {

struct FinstrSearch {
  static constexpr std::string_view Name = "finstr";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return "it verifies afresh at every offset whose first byte matches"; }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::OffsetOrZero;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(finstr(0, text, needle)); };
  }
  // From the pointer past the previous match with start 0: finstr's start
  // argument walks the bytes before it on every call, which would read the
  // text's beginning again at every occurrence. A 0 means a match at the
  // pointer or none; the header's own remedy tells them apart.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      const char* rest = text + from;
      const int32_t found = finstr(0, rest, c.needle);
      if (found != 0) return static_cast<int64_t>(from) + found;
      return std::strncmp(rest, c.needle, static_cast<std::size_t>(c.needleLength)) == 0 ? int64_t{from} : int64_t{-1};
    };
  }
};
static_assert(Contender<FinstrSearch>);

struct InstrQXSearch {
  static constexpr std::string_view Name = "InstrQX";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return "it verifies afresh at every offset whose first two bytes match"; }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InstrQX(1, text, needle, 0)); };
  }
  // From the pointer past the previous match: InstrQX reads no start.
  static auto PrepareFrom(const Case& c) {
    return [needle = c.needle](const char* text, int32_t from) {
      const int32_t position = InstrQX(1, text + from, needle, 0);
      return position == 0 ? int64_t{-1} : static_cast<int64_t>(from) + position - 1;
    };
  }
};
static_assert(Contender<InstrQXSearch>);

// What InStringV and istring share, every member but Name, Prepare and
// CountRefusal: each verifies backwards from a candidate, gives a 1-based
// position or 0, and refuses a pattern not shorter than the text.
struct BackwardPositionSearch {
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return "it verifies afresh, backwards, at every offset whose first byte matches"; }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case& c) {
    return c.needleLength >= c.length ? "a pattern not shorter than the text is refused (result -1)" : nullptr;
  }
};

struct InStringVSearch : BackwardPositionSearch {
  static constexpr std::string_view Name = "InStringV";
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InStringV(text, needle)); };
  }
  static constexpr const char* CountRefusal =
      "measures the whole rest of the text on every call: counting would measure it again at every occurrence";
};
static_assert(Contender<InStringVSearch>);

struct IstringSearch : BackwardPositionSearch {
  static constexpr std::string_view Name = "istring";
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(istring(1, text, needle)); };
  }
  static constexpr const char* CountRefusal =
      "measures the whole text on every call: counting would measure it again at every occurrence";
};
static_assert(Contender<IstringSearch>);

// InstrCi compares the needle's first two bytes as a pair; a one-byte needle
// pairs with its own terminator, so it is found only before the text's end
// (or, folded, before a space): that is not a search for the byte.
inline const char* RefuseOneByte(const Case& c) {
  return c.needleLength < 2 ? "a one-byte pattern pairs with its terminator: it matches only before the "
                              "text's end (or a space when folding), not wherever the byte occurs"
                            : nullptr;
}

template <int32_t Mode, Match MatchRule>
struct InstrCiSearch {
  static constexpr std::string_view Name = Mode == 0 ? "InstrCi_m0" : Mode == 1 ? "InstrCi_m1" : "InstrCi_m2";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return "it verifies afresh at every offset whose first two bytes match"; }
  static constexpr Match Rule = MatchRule;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case& c) { return RefuseOneByte(c); }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InstrCi(1, text, needle, Mode)); };
  }
  // From the pointer past the previous match, start 1: the start argument
  // walks the text up to it on every call, which would read the text's
  // beginning again at every occurrence.
  static auto PrepareFrom(const Case& c) {
    return [needle = c.needle](const char* text, int32_t from) {
      return OffsetOf(text, InstrCi(1, text + from, needle, Mode));
    };
  }
};
using InstrCiExact = InstrCiSearch<0, Match::Exact>;
using InstrCiFolded = InstrCiSearch<1, Match::BitFiveFold>;
using InstrCiFirstFolded = InstrCiSearch<2, Match::FirstBitFive>;
static_assert(Contender<InstrCiExact>);
static_assert(Contender<InstrCiFolded>);
static_assert(Contender<InstrCiFirstFolded>);

struct BoyerMooreSearch {
  static constexpr std::string_view Name = "BoyerMoore";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() {
    return "the bad-character rule alone: a whole backward verify can end in a shift of 1";
  }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::OffsetOrMinusOne;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case& c) {
    return c.needleLength < 2 ? "patterns shorter than 2 bytes are refused (result -2)" : nullptr;
  }
  static auto Prepare(const Case& c) {
    return [c](const char* text) { return AsResult(BoyerMoore(0, text, c.length, c.needle, c.needleLength)); };
  }
  // Its own start argument: the text and its length stay whole.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      const int32_t found = BoyerMoore(from, text, c.length, c.needle, c.needleLength);
      return found < 0 ? int64_t{-1} : int64_t{found};
    };
  }
};
static_assert(Contender<BoyerMooreSearch>);

// BMKestrum, and BMiKestrum, its twin that folds ASCII letters.
template <bool Fold>
struct KestrumSearch {
  static constexpr const char* (*Search)(const char*, const char*) = Fold ? BMiKestrum : BMKestrum;
  static constexpr std::string_view Name = Fold ? "BMiKestrum" : "BMKestrum";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return HorspoolWorst; }
  static constexpr Match Rule = Fold ? Match::AsciiFold : Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(Search(text, needle)); };
  }
  static constexpr const char* CountRefusal =
      "measures the whole rest of the text on every call: counting would measure it again at every occurrence";
};
using BMKestrumSearch = KestrumSearch<false>;
using BMiKestrumSearch = KestrumSearch<true>;
static_assert(Contender<BMKestrumSearch>);
static_assert(Contender<BMiKestrumSearch>);

}  // namespace contender
