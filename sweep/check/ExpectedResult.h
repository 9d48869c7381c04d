#pragma once
// What a contender's result must be for an occurrence the reference found,
// in the contender's own result convention (Result, Contract.h), and a
// result in words for error messages.
#include <cstdint>
#include <string>
#include <string_view>

#include "sweep/contenders/Contract.h"

// The value a contender with this convention must return, as a 64-bit
// integer (addresses included), for the reference's answer: an occurrence
// at offset `answer` (-1: none), or the count of an every-occurrence case.
inline int64_t ExpectedResult(Result result, const Case& c, int64_t answer) {
  const bool found = answer >= 0;
  const auto address = [&](int64_t n) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(c.text + n)); };
  switch (result) {
    case Result::OffsetOrZero:
      return found ? answer : 0;
    case Result::PositionOrZero:
      return found ? answer + 1 : 0;
    case Result::PointerOrNull:
      return found ? address(answer) : 0;
    case Result::OffsetOrMinusOne:
      return found ? answer : -1;
    case Result::Npos:
      return found ? answer : static_cast<int64_t>(std::string_view::npos);
    case Result::IteratorOrEnd:
      return address(found ? answer : c.length);
    case Result::EndOffsetOrMinusOne:
      return found ? answer + c.needleLength : -1;
    case Result::BytesRead:
      return c.length;
    case Result::Count:
      return answer;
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
