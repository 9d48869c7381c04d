#pragma once
// The contract of the sweep's contenders, stated once: the concepts at the
// end of this file say what every contender provides, each member with what
// it means beside it, and a static_assert after each contender checks it
// there. Above them, the vocabulary they are stated in (a call's inputs,
// byte rules, result conventions, kinds).
//
// The contenders the sweep races are listed once, in Roster.h; the helpers
// they share to state results and refusals are in Support.h.
#include <concepts>
#include <cstdint>
#include <string_view>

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
  OffsetOrZero,         // n, or 0 for none (finstr: a match at 0 also reads 0)
  PositionOrZero,       // n + 1, or 0 for none
  PointerOrNull,        // text + n, or null
  OffsetOrMinusOne,     // n, or -1 for none
  Npos,                 // n, or std::string_view::npos
  IteratorOrEnd,        // text + n, or text + length
  EndOffsetOrMinusOne,  // n + needle length (where the match ends), or -1 (Hyperscan)
  BytesRead,            // the bytes it read: the text's length, found or not (the floor, which searches nothing)
  Count                 // the number of non-overlapping occurrences (every-occurrence cases)
};

// How a contender takes its text.
enum class Input {
  ZeroTerminated,  // up to its first byte 0: a text holding a 0 is refused
  Lengths          // the given length: a 0 is a byte like any other
};

// How a contender decides that a text byte matches a needle byte; the
// reference (check/Reference.h) compares under the same rule.
enum class Match {
  Exact,        // equal bytes
  AsciiFold,    // equal once A-Z are turned into a-z (strcasestr in the C locale, BMiKestrum,
                // Hyperscan and PCRE2 caseless)
  Latin1Fold,   // AsciiFold, and the Latin-1 letters 0xC0-0xDE (not 0xD7) equal to the same
                // byte + 0x20 (RE2 caseless on Latin-1 text)
  BitFiveFold,  // equal once both have bit 5 set, every byte value (InstrCi, mode 1)
  FirstBitFive  // the needle's first byte as BitFiveFold, the rest exact (InstrCi, mode 2)
};

// The rule as the run's context names it ("match NAME"), for the summary.
inline constexpr std::string_view MatchName(Match match) {
  switch (match) {
    case Match::Exact:
      return "exact";
    case Match::AsciiFold:
      return "ascii";
    case Match::Latin1Fold:
      return "latin-1";
    case Match::BitFiveFold:
      return "bit 5";
    case Match::FirstBitFive:
      return "first byte bit 5";
  }
  return "";
}

// What a contender is, as the run's context records it ("kind NAME").
enum class ContenderKind {
  Routine,   // one of the project's own routines (search/)
  Library,   // a search of the C or C++ library, called as a program would: whatever it builds
             // from the needle, it builds on every call
  Prebuilt,  // a searcher or compiled pattern built once per case from the needle, outside the
             // timed loop (the std and Boost searchers, Hyperscan, PCRE2, RE2)
  Floor      // reads the text and searches nothing
};

inline constexpr std::string_view KindName(ContenderKind kind) {
  switch (kind) {
    case ContenderKind::Routine:
      return "routine";
    case ContenderKind::Library:
      return "library";
    case ContenderKind::Prebuilt:
      return "prebuilt";
    case ContenderKind::Floor:
      return "floor";
  }
  return "";
}

// What a case times: a contender, or a contender counting every occurrence
// (EveryOccurrence.h).
template <class C>
concept Timed = requires(const Case& c, const char* text) {
  // The first part of its case names (string_view_find/found/n5/65536).
  { C::Name } -> std::convertible_to<std::string_view>;
  // What it is (ContenderKind), recorded in the run's context as "kind NAME"
  // and read by the ranking and the charts.
  { C::Kind } -> std::convertible_to<ContenderKind>;
  // Which bytes it takes as equal; the reference (check/Reference.h)
  // compares under the same rule, and the rule decides whether it is swept
  // as an exact or a case-folding contender.
  { C::Rule } -> std::convertible_to<Match>;
  // How its return value says "found at offset n" or "not found".
  { C::Convention } -> std::convertible_to<Result>;
  // Whether it reads a zero-terminated text (it stops at the first byte 0,
  // so a text holding one is refused) or takes the text's length (and sees
  // every byte).
  { C::Takes } -> std::convertible_to<Input>;
  // Why its contract cannot take the case's input, or null when it can; a
  // refused case is listed as skipped, with this reason.
  { C::Refusal(c) } -> std::same_as<const char*>;
  // Prepare runs once per case, outside the timed loop, so a contender that
  // needs set-up of its own (a prebuilt searcher, a compiled pattern) does
  // it there; it may throw std::runtime_error when the set-up fails. It
  // returns the callable that makes one call on a text, the timed body,
  // which is inlined into the loop: the loop then holds one direct call of
  // the routine.
  { C::Prepare(c)(text) } -> std::same_as<int64_t>;
};

// clang-format off
// What a contender provides: what a case times (Timed), and
template <class C>
concept Contender = Timed<C> &&
    // optionally SizeLimit, the largest text size it is swept on;
    (!requires { C::SizeLimit; } || requires {
      { C::SizeLimit } -> std::convertible_to<int32_t>;
    }) &&
    // optionally Quadratic(), why its worst case grows as the text's length
    // times the needle's, or null where it does not (a library's variant
    // chosen at load time): the sweep caps it on the adversarial families
    // (cases/Registration.cpp), where that worst case is what they build;
    (!requires { C::Quadratic; } || requires {
      { C::Quadratic() } -> std::convertible_to<const char*>;
    }) &&
    // for its every-occurrence cases, unless it is the floor (which reads
    // the text once, all that counting must do too), either PrepareFrom, a
    // callable (text, from) that searches from offset `from` on as a program
    // counting every occurrence would call it (the rest of the text for a
    // contender that takes lengths, the pointer past the match for a
    // zero-terminated one, or the routine's own start argument) and returns
    // the 0-based offset from the text's start or -1,
    (C::Kind == ContenderKind::Floor ||
     requires(const Case& c, const char* text, int32_t from) {
       { C::PrepareFrom(c)(text, from) } -> std::same_as<int64_t>;
     } ||
     // or CountRefusal, why it cannot count occurrences honestly (its
     // contract cannot start inside the text, or it measures the rest of the
     // text on every call): its every-occurrence cases are listed as skipped
     // with this reason.
     requires {
       { C::CountRefusal } -> std::convertible_to<const char*>;
     });
// clang-format on
