#pragma once
// The every-occurrence kind of case: a contender run through the whole text
// as a program counting matches would run it, each search starting just past
// the previous match (non-overlapping occurrences), the count being the
// result that the reference's count checks.
//
// Each search starts where the contender's PrepareFrom says (Contract.h):
// with the rest of the text for those that take lengths, the pointer past
// the match for zero-terminated ones, or the routine's own start argument.
// A contender with a CountRefusal instead is refused for this kind. The
// floor's every-occurrence body is its first-occurrence body: it reads the
// text once, which is all that counting must do too.
#include <cstdint>
#include <string_view>

#include "sweep/contenders/Contract.h"

template <Contender C>
struct EveryOccurrence {
  using Counted = C;
  static constexpr std::string_view Name = C::Name;
  static constexpr ContenderKind Kind = C::Kind;
  static constexpr Match Rule = C::Rule;
  static constexpr Input Takes = C::Takes;
  static constexpr Result Convention = C::Kind == ContenderKind::Floor ? Result::BytesRead : Result::Count;
  static const char* Refusal(const Case& c) {
    if (const char* reason = C::Refusal(c)) return reason;
    if constexpr (requires { C::CountRefusal; }) return C::CountRefusal;
    return nullptr;
  }
  static auto Prepare(const Case& c) {
    if constexpr (requires { C::PrepareFrom(c); }) {
      return [from = C::PrepareFrom(c), length = c.length, needleLength = c.needleLength](const char* text) {
        int64_t count = 0;
        int32_t at = 0;
        for (;;) {
          const int64_t found = from(text, at);
          if (found < 0) return count;
          // A match before the start or past the text is a broken search:
          // -1 is no count, so the case reports it as a wrong result.
          if (found < at || found > length) return int64_t{-1};
          ++count;
          // A bit-five fold can match the text's last bytes with its
          // terminator: nothing is left to search past that.
          if (found + needleLength > length) return count;
          at = static_cast<int32_t>(found + needleLength);
        }
      };
    } else {
      // The floor; a contender refused for this kind is never prepared.
      return C::Prepare(c);
    }
  }
};
