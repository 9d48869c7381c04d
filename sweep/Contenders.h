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
//   Quadratic  (optional) why its worst case grows as the text's length times
//              the needle's, or null where it does not (a library's variant
//              chosen at load time); the sweep caps it on the adversarial
//              families (Registration.cpp), where that worst case is what
//              they build
//   Rule       which bytes it takes as equal (the reference uses the same rule)
//   Convention how its return value says "found at offset n" or "not found"
//   Refusal    why its contract cannot take an input, or null when it can
//   Takes      whether it reads a zero-terminated text (and stops at a 0) or
//              takes the text's length (and sees every byte)
//   Prepare    a callable that makes one call on a text: the timed body
//   PrepareFrom  a callable (text, from) that searches from offset `from`
//              on, as a program counting every occurrence would call it, and
//              returns the 0-based offset from the text's start or -1;
//              or instead
//   CountRefusal why it cannot count occurrences honestly (its contract
//              cannot start inside the text, or it measures the rest of the
//              text on every call): its every-occurrence cases are refused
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
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/library_search.h"
#include "search/search.h"
#include "sweep/LibcVariant.h"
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
  TextLength,           // the text's length, found or not (the floor, which searches nothing)
  Count                 // the number of non-overlapping occurrences (every-occurrence cases)
};

// How a contender takes its text.
enum class Input {
  ZeroTerminated,  // up to its first byte 0: a text holding a 0 is refused
  Lengths          // the given length: a 0 is a byte like any other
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
    case Result::Count:
      return offset;  // every-occurrence cases pass the reference's count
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

// What a case times (see the top of this file): a contender, or a contender
// counting every occurrence (EveryOccurrence.h).
template <class C>
concept Timed = requires(const Case& c, const char* text) {
  { C::Name } -> std::convertible_to<std::string_view>;
  { C::Kind } -> std::convertible_to<ContenderKind>;
  { C::Rule } -> std::convertible_to<Match>;
  { C::Convention } -> std::convertible_to<Result>;
  { C::Takes } -> std::convertible_to<Input>;
  { C::Refusal(c) } -> std::same_as<const char*>;
  { C::Prepare(c)(text) } -> std::same_as<int64_t>;
};

// What a contender provides (see the top of this file).
template <class C>
concept Contender = Timed<C> && (!requires { C::SizeLimit; } || requires {
  { C::SizeLimit } -> std::convertible_to<int32_t>;
}) && (!requires { C::Quadratic; } || requires {
  { C::Quadratic() } -> std::convertible_to<const char*>;
}) && (C::Kind == ContenderKind::Floor || requires(const Case& c, const char* text, int32_t from) {
  { C::PrepareFrom(c)(text, from) } -> std::same_as<int64_t>;
} || requires {
  { C::CountRefusal } -> std::convertible_to<const char*>;
});

// Offsets as PrepareFrom returns them: a pointer into the text, or -1 for null.
inline int64_t OffsetOf(const char* text, const char* found) { return found ? found - text : -1; }
// The same for an iterator search over [text, end), which returns end for none.
inline int64_t OffsetOf(const char* text, const char* found, const char* end) {
  return found == end ? -1 : found - text;
}

// A refusal by the contender's own library: `compile` tries to build its
// searcher or pattern for the case's needle and returns "" when it can, or
// the library's message when it cannot (a pattern longer than the library
// takes). Asked once per needle and variant, at registration, so that such a
// case is listed as refused with the library's reason instead of failing;
// the messages are kept to the end of the run.
template <class Compile>
const char* LibraryRefusal(const Case& c, bool variant, Compile compile) {
  static std::map<std::pair<std::string, bool>, std::string> known;
  std::pair<std::string, bool> key{std::string(c.needle, static_cast<std::size_t>(c.needleLength)), variant};
  auto found = known.find(key);
  if (found == known.end()) {
    std::string message = compile(c);
    if (!message.empty())
      message = "the library refuses this " + std::to_string(c.needleLength) + "-byte needle: " + message;
    found = known.emplace(std::move(key), std::move(message)).first;
  }
  return found->second.empty() ? nullptr : found->second.c_str();
}

inline int64_t AsResult(const char* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }
inline int64_t AsResult(int32_t value) { return value; }

namespace contender {

// Why a Horspool search is quadratic (Contenders.h: Quadratic).
inline constexpr const char* HorspoolWorst =
    "Horspool: a whole backward verify can end in a shift of 1";

// ---- The C and C++ libraries -------------------------------------------------

struct Strstr {
  static constexpr std::string_view Name = "strstr";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  // glibc's AVX-512 strstr checks a pair of the needle's bytes a vector at a
  // time and verifies each candidate afresh; its other variants are Two-Way.
  static const char* Quadratic() {
    static const bool vectorPairs = StrstrVariant(ReadStrstrFacts()).rfind("AVX-512", 0) == 0;
    return vectorPairs ? "glibc's AVX-512 strstr, the variant this process runs, verifies each pair candidate afresh"
                       : nullptr;
  }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(CrtStrStr(text, needle)); };
  }
  // From the pointer past the previous match: the rest is a zero-terminated text.
  static auto PrepareFrom(const Case& c) {
    return [needle = c.needle](const char* text, int32_t from) { return OffsetOf(text, CrtStrStr(text + from, needle)); };
  }
};
static_assert(Contender<Strstr>);

struct Memmem {
  static constexpr std::string_view Name = "memmem";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      return AsResult(static_cast<const char*>(CrtMemMem(text, static_cast<std::size_t>(c.length), c.needle,
                                                           static_cast<std::size_t>(c.needleLength))));
    };
  }
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      return OffsetOf(text, static_cast<const char*>(CrtMemMem(text + from, static_cast<std::size_t>(c.length - from),
                                                                c.needle, static_cast<std::size_t>(c.needleLength))));
    };
  }
};
static_assert(Contender<Memmem>);

struct StringViewFind {
  static constexpr std::string_view Name = "string_view_find";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  // libstdc++ finds the needle's first byte, then compares the whole needle there.
  static const char* Quadratic() {
    return "it compares the needle afresh at every offset whose first byte matches";
  }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::Npos;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      const std::string_view haystack(text, static_cast<std::size_t>(c.length));
      return static_cast<int64_t>(haystack.find(std::string_view(c.needle, static_cast<std::size_t>(c.needleLength))));
    };
  }
  // find's own starting position.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      const std::string_view haystack(text, static_cast<std::size_t>(c.length));
      const std::size_t at = haystack.find(std::string_view(c.needle, static_cast<std::size_t>(c.needleLength)),
                                           static_cast<std::size_t>(from));
      return at == std::string_view::npos ? int64_t{-1} : static_cast<int64_t>(at);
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
  static const char* Quadratic() { return HorspoolWorst; }
  static constexpr int32_t SizeLimit = 4096;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      const std::boyer_moore_horspool_searcher searcher(c.needle, c.needle + c.needleLength);
      return AsResult(std::search(text, text + c.length, searcher));
    };
  }
  // The rest of the text, the searcher built on every call as above.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      const std::boyer_moore_horspool_searcher searcher(c.needle, c.needle + c.needleLength);
      return OffsetOf(text, std::search(text + from, text + c.length, searcher), text + c.length);
    };
  }
};
static_assert(Contender<HorspoolPerCall>);

// The same searcher built once per case, outside the timed loop.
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

// The floor: glibc strlen reads the text once, up to its terminator, and
// searches nothing. No search that must look at every byte can be faster;
// every figure of the summary is also given as a multiple of this one.
struct FloorStrlen {
  static constexpr std::string_view Name = "floor_strlen";
  static constexpr ContenderKind Kind = ContenderKind::Floor;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::TextLength;
  static constexpr Input Takes = Input::ZeroTerminated;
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
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(StrStrIA(text, needle)); };
  }
  static auto PrepareFrom(const Case& c) {
    return [needle = c.needle](const char* text, int32_t from) { return OffsetOf(text, StrStrIA(text + from, needle)); };
  }
};
static_assert(Contender<Strcasestr>);

// ---- The search library ------------------------------------------------------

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
      return std::strncmp(rest, c.needle, static_cast<std::size_t>(c.needleLength)) == 0 ? int64_t{from}
                                                                                           : int64_t{-1};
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

inline const char* RefuseNotShorter(const Case& c) {
  return c.needleLength >= c.length ? "a pattern not shorter than the text is refused (result -1)" : nullptr;
}

struct InStringVSearch {
  static constexpr std::string_view Name = "InStringV";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() {
    return "it verifies afresh, backwards, at every offset whose first byte matches";
  }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case& c) { return RefuseNotShorter(c); }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(InStringV(text, needle)); };
  }
  static constexpr const char* CountRefusal =
      "measures the whole rest of the text on every call: counting would measure it again at every occurrence";
};
static_assert(Contender<InStringVSearch>);

struct IstringSearch {
  static constexpr std::string_view Name = "istring";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() {
    return "it verifies afresh, backwards, at every offset whose first byte matches";
  }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PositionOrZero;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case& c) { return RefuseNotShorter(c); }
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
    return [needle = c.needle](const char* text, int32_t from) { return OffsetOf(text, InstrCi(1, text + from, needle, Mode)); };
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

struct BMKestrumSearch {
  static constexpr std::string_view Name = "BMKestrum";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return HorspoolWorst; }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(BMKestrum(text, needle)); };
  }
  static constexpr const char* CountRefusal =
      "measures the whole rest of the text on every call: counting would measure it again at every occurrence";
};
static_assert(Contender<BMKestrumSearch>);

struct BMiKestrumSearch {
  static constexpr std::string_view Name = "BMiKestrum";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static const char* Quadratic() { return HorspoolWorst; }
  static constexpr Match Rule = Match::AsciiFold;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(BMiKestrum(text, needle)); };
  }
  static constexpr const char* CountRefusal =
      "measures the whole rest of the text on every call: counting would measure it again at every occurrence";
};
static_assert(Contender<BMiKestrumSearch>);

}  // namespace contender
