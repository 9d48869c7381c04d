#pragma once
// The contenders of the sweep: every routine of the search library and the
// searches a programmer would otherwise reach for.
//
// Each contender is a type with (the concept Contender below states it, and
// a static_assert after each contender checks it there)
//   Name       how it is named in the sweep's case names
//   Kind       what it is: one of the project's routines, a C or C++ library
//              search, a production searcher, or the floor
//   SizeLimit  (optional) the largest text size it is swept on
//   Rule       which bytes it takes as equal (the reference uses the same rule)
//   Convention how its return value says "found at offset n" or "not found"
//   Refusal    why its contract cannot take an input, or null when it can
//   Prepare    a callable that makes one call on a text: the timed body
//
// The contenders the sweep races are listed once, in Roster.h.
//
// Prepare runs once per case, outside the timed loop, so a contender that
// needs set-up of its own (a prebuilt searcher, a compiled pattern) does it
// there; it may throw std::runtime_error when the set-up fails. The callable
// it returns is inlined into the loop, which then holds one direct call of
// the routine. The library searches are called under names bound to
// glibc's symbols, so that the compiler cannot fold or hoist them.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/library_search.h"
#include "search/search.h"
#include "sweep/Reference.h"

// One call's inputs. The text and the needle are zero-terminated; the lengths
// are theirs, for the contenders that take lengths.
struct Case {
  const char* text;
  int32_t length;
  const char* needle;
  int32_t needleLength;
};

// Ways a result reports an occurrence at 0-based offset n, or none.
enum class Result {
  OffsetOrZero,      // n, or 0 for none (finstr: a match at 0 also reads 0)
  PositionOrZero,    // n + 1, or 0 for none
  PointerOrNull,     // text + n, or null
  OffsetOrMinusOne,  // n, or -1 for none
  Npos,              // n, or std::string_view::npos
  IteratorOrEnd,       // text + n, or text + length
  EndOffsetOrMinusOne,  // n + needle length (where the match ends), or -1 (Hyperscan)
  TextLength            // the text's length, found or not (the floor, which searches nothing)
};

// The value a contender with this convention must return, as a 64-bit
// integer (addresses included), for an occurrence at `offset` (-1: none).
inline int64_t ExpectedResult(Result result, const Case& c, int64_t offset) {
  const bool found = offset >= 0;
  const auto address = [&](int64_t n) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(c.text + n)); };
  switch (result) {
    case Result::OffsetOrZero:
      return found ? offset : 0;
    case Result::PositionOrZero:
      return found ? offset + 1 : 0;
    case Result::PointerOrNull:
      return found ? address(offset) : 0;
    case Result::OffsetOrMinusOne:
      return found ? offset : -1;
    case Result::Npos:
      return found ? offset : static_cast<int64_t>(std::string_view::npos);
    case Result::IteratorOrEnd:
      return address(found ? offset : c.length);
    case Result::EndOffsetOrMinusOne:
      return found ? offset + c.needleLength : -1;
    case Result::TextLength:
      return c.length;
  }
  return 0;
}

// A result in words, for error messages: addresses as offsets from the text.
inline std::string DescribeResult(Result result, const Case& c, int64_t value) {
  if (result == Result::PointerOrNull || result == Result::IteratorOrEnd) {
    if (value == 0) return "null";
    const int64_t offset = value - static_cast<int64_t>(reinterpret_cast<intptr_t>(c.text));
    if (result == Result::IteratorOrEnd && offset == c.length) return "end";
    return "text+" + std::to_string(offset);
  }
  if (result == Result::Npos && static_cast<uint64_t>(value) == std::string_view::npos) return "npos";
  return std::to_string(value);
}

// What a contender is, as the run's context records it ("kind NAME").
enum class ContenderKind {
  Routine,     // one of the project's own routines (search/)
  Library,     // a search of the C or C++ library, called as a program would
  Production,  // a production searcher (Hyperscan, PCRE2, RE2, Boost, the std searchers prebuilt)
  Floor        // reads the text and searches nothing
};

inline constexpr std::string_view KindName(ContenderKind kind) {
  switch (kind) {
    case ContenderKind::Routine:
      return "routine";
    case ContenderKind::Library:
      return "library";
    case ContenderKind::Production:
      return "production";
    case ContenderKind::Floor:
      return "floor";
  }
  return "";
}

// What a contender provides (see the top of this file).
template <class C>
concept Contender = requires(const Case& c, const char* text) {
  { C::Name } -> std::convertible_to<std::string_view>;
  { C::Kind } -> std::convertible_to<ContenderKind>;
  { C::Rule } -> std::convertible_to<Match>;
  { C::Convention } -> std::convertible_to<Result>;
  { C::Refusal(c) } -> std::same_as<const char*>;
  { C::Prepare(c)(text) } -> std::same_as<int64_t>;
} && (!requires { C::SizeLimit; } || requires {
  { C::SizeLimit } -> std::convertible_to<int32_t>;
});

inline int64_t AsResult(const char* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }
inline int64_t AsResult(int32_t value) { return value; }

namespace contender {

// ---- The C and C++ libraries -------------------------------------------------

struct Strstr {
  static constexpr std::string_view Name = "strstr";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(CrtStrStr(text, needle)); };
  }
};
static_assert(Contender<Strstr>);

struct Memmem {
  static constexpr std::string_view Name = "memmem";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      return AsResult(static_cast<const char*>(CrtMemMem(text, static_cast<std::size_t>(c.length), c.needle,
                                                           static_cast<std::size_t>(c.needleLength))));
    };
  }
};
static_assert(Contender<Memmem>);

struct StringViewFind {
  static constexpr std::string_view Name = "string_view_find";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::Npos;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      const std::string_view haystack(text, static_cast<std::size_t>(c.length));
      return static_cast<int64_t>(haystack.find(std::string_view(c.needle, static_cast<std::size_t>(c.needleLength))));
    };
  }
};
static_assert(Contender<StringViewFind>);

// std::search with a Boyer-Moore-Horspool searcher built on every call, as
// the library's skip-table routines build their tables on every call.
// Beyond 4 KiB the build costs nothing beside the search and the figures
// are those of the prebuilt searcher, so it is swept up to 4 KiB only.
struct HorspoolPerCall {
  static constexpr std::string_view Name = "std_search_bmh_call";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr int32_t SizeLimit = 4096;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      const std::boyer_moore_horspool_searcher searcher(c.needle, c.needle + c.needleLength);
      return AsResult(std::search(text, text + c.length, searcher));
    };
  }
};
static_assert(Contender<HorspoolPerCall>);

// The same searcher built once per case, outside the timed loop.
struct HorspoolPrebuilt {
  static constexpr std::string_view Name = "std_search_bmh_prebuilt";
  static constexpr ContenderKind Kind = ContenderKind::Production;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [length = c.length, searcher = std::boyer_moore_horspool_searcher(c.needle, c.needle + c.needleLength)](
               const char* text) { return AsResult(std::search(text, text + length, searcher)); };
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
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [length = c.length, searcher = std::boyer_moore_searcher(c.needle, c.needle + c.needleLength)](
               const char* text) { return AsResult(std::search(text, text + length, searcher)); };
  }
};
static_assert(Contender<BoyerMoorePrebuilt>);

// The floor: glibc strlen reads the text once, up to its terminator, and
// searches nothing. No search that must look at every byte can be faster;
// every figure of the summary is also given as a multiple of this one.
struct FloorStrlen {
  static constexpr std::string_view Name = "floor_strlen";
  static constexpr ContenderKind Kind = ContenderKind::Floor;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::TextLength;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case&) {
    return [](const char* text) { return static_cast<int64_t>(CrtStrLen(text)); };
  }
};
static_assert(Contender<FloorStrlen>);

struct Strcasestr {
  static constexpr std::string_view Name = "strcasestr";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::AsciiFold;  // the program keeps the C locale
  static constexpr Result Convention = Result::PointerOrNull;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(StrStrIA(text, needle)); };
  }
};
static_assert(Contender<Strcasestr>);

// ---- The search library ------------------------------------------------------

struct FinstrSearch {
  static constexpr std::string_view Name = "finstr";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::OffsetOrZero;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(finstr(0, text, needle)); };
  }
};
static_assert(Contender<FinstrSearch>);

struct InstrQXSearch {
  static constexpr std::string_view Name = "InstrQX";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InstrQX(1, text, needle, 0)); };
  }
};
static_assert(Contender<InstrQXSearch>);

inline const char* RefuseNotShorter(const Case& c) {
  return c.needleLength >= c.length ? "a pattern not shorter than the text is refused (result -1)" : nullptr;
}

struct InStringVSearch {
  static constexpr std::string_view Name = "InStringV";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static const char* Refusal(const Case& c) { return RefuseNotShorter(c); }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InStringV(text, needle)); };
  }
};
static_assert(Contender<InStringVSearch>);

struct IstringSearch {
  static constexpr std::string_view Name = "istring";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static const char* Refusal(const Case& c) { return RefuseNotShorter(c); }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(istring(1, text, needle)); };
  }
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
  static constexpr Match Rule = MatchRule;
  static constexpr Result Convention = Result::PointerOrNull;
  static const char* Refusal(const Case& c) { return RefuseOneByte(c); }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InstrCi(1, text, needle, Mode)); };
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
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::OffsetOrMinusOne;
  static const char* Refusal(const Case& c) {
    return c.needleLength < 2 ? "patterns shorter than 2 bytes are refused (result -2)" : nullptr;
  }
  static auto Prepare(const Case& c) {
    return [c](const char* text) { return AsResult(BoyerMoore(0, text, c.length, c.needle, c.needleLength)); };
  }
};
static_assert(Contender<BoyerMooreSearch>);

struct BMKestrumSearch {
  static constexpr std::string_view Name = "BMKestrum";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(BMKestrum(text, needle)); };
  }
};
static_assert(Contender<BMKestrumSearch>);

struct BMiKestrumSearch {
  static constexpr std::string_view Name = "BMiKestrum";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::AsciiFold;
  static constexpr Result Convention = Result::PointerOrNull;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(BMiKestrum(text, needle)); };
  }
};
static_assert(Contender<BMiKestrumSearch>);

}  // namespace contender
