#pragma once
// Naive reference for InstrQX: the same results, computed the obvious way
// (try every offset forwards, compare the whole pattern). start and mode are
// not read, as in the routine. Header-only, so tests and fuzz targets can
// share it.
//
//   InstrQXReference(start, text, pattern, mode):
//     0  empty pattern                           (no text byte read)
//     n  1-based position of the leftmost occurrence of pattern in text
//     0  no occurrence
// Reads each string up to and including its terminator, nothing beyond.
#include <cstdint>

inline int32_t InstrQXReference(int32_t /*start*/, const char* text, const char* pattern, int32_t /*mode*/) {
  if (pattern[0] == '\0') return 0;
  for (int32_t offset = 0;; ++offset) {
    int32_t k = 0;
    // A pattern byte is never 0, so this stops at the text's terminator.
    while (pattern[k] != '\0' && text[offset + k] == pattern[k]) ++k;
    if (pattern[k] == '\0') return offset + 1;
    if (text[offset] == '\0') return 0;
  }
}
