#pragma once
// Naive references for InStringV and istring: the same results, computed the
// obvious way (measure, check the codes in order, try every offset forwards).
// Header-only, so tests and fuzz targets can share them.
//
//   IstringReference(start, text, pattern), start 1-based:
//     -2  start < 1
//     -1  pattern length >= text length (checked after start < 1)
//     -2  start - 1 > text length - pattern length (no place left)
//      0  empty pattern, or no occurrence at or after start
//      n  1-based position of the leftmost occurrence at or after start
//   InStringVReference(text, pattern) is IstringReference with start 1.
// Reads each string up to and including its terminator, nothing beyond.
#include <cstdint>

inline int32_t IstringReferenceLength(const char* s) {
  int32_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

inline int32_t IstringReference(int32_t start, const char* text, const char* pattern) {
  const int32_t textLength = IstringReferenceLength(text);
  const int32_t patternLength = IstringReferenceLength(pattern);
  if (start < 1) return -2;
  if (patternLength >= textLength) return -1;
  const int32_t lastOffset = textLength - patternLength;
  if (start - 1 > lastOffset) return -2;
  if (patternLength == 0) return 0;
  for (int32_t offset = start - 1; offset <= lastOffset; ++offset) {
    int32_t k = 0;
    while (k < patternLength && text[offset + k] == pattern[k]) ++k;
    if (k == patternLength) return offset + 1;
  }
  return 0;
}

inline int32_t InStringVReference(const char* text, const char* pattern) { return IstringReference(1, text, pattern); }
