#pragma once
// Naive reference for finstr: the same results, computed the obvious way
// (try every offset from start forwards, compare the whole pattern).
// Header-only, so tests and fuzz targets can share it.
//
//   FinstrReference(start, text, pattern), start 0-based:
//     0  empty pattern, or start < 0            (no text byte read)
//     0  start beyond the text's length          (found walking up to start)
//     n  lowest offset >= start, counted from text, where pattern begins
//     0  no occurrence at or after start (and a match at offset 0)
// Reads each string up to and including its terminator, nothing beyond.
#include <cstdint>

inline int32_t FinstrReference(int32_t start, const char* text, const char* pattern) {
  if (pattern[0] == '\0' || start < 0) return 0;
  for (int32_t i = 0; i < start; ++i)
    if (text[i] == '\0') return 0;
  for (int32_t offset = start;; ++offset) {
    int32_t k = 0;
    // A pattern byte is never 0, so this stops at the text's terminator.
    while (pattern[k] != '\0' && text[offset + k] == pattern[k]) ++k;
    if (pattern[k] == '\0') return offset;
    if (text[offset] == '\0') return 0;
  }
}
