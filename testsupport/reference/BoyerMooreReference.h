#pragma once
// Naive reference for BoyerMoore(start, text, textLength, pattern, patternLength):
// tries every window start from start upwards, with the same result codes.
//   -2  patternLength < 2
//   -1  no occurrence at or after start (also a negative start, or a first
//       window that does not fit)
//   n   0-based offset of the leftmost occurrence at or after start
// Reads only text[0, textLength) and pattern[0, patternLength); zero bytes are
// ordinary characters. Header-only and self-contained.
#include <cstdint>

namespace reference {

inline int32_t BoyerMooreReference(int32_t start, const char* text, int32_t textLength, const char* pattern,
                                   int32_t patternLength) {
  if (patternLength < 2) return -2;
  if (start < 0) return -1;
  for (int64_t pos = start; pos + patternLength <= textLength; ++pos) {
    int32_t j = 0;
    while (j < patternLength && text[pos + j] == pattern[j]) ++j;
    if (j == patternLength) return static_cast<int32_t>(pos);
  }
  return -1;
}

}  // namespace reference
