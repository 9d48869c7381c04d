#pragma once
// istring(start, text, pattern): the 1-based position of the first occurrence
// of pattern in text that begins at or after the 1-based position start,
// bytes compared exactly. The codes are checked in this order:
//
//   -2  start < 1
//   -1  the pattern is not shorter than the text (equal lengths included)
//   -2  start - 1 > text length - pattern length: no place for the pattern
//    0  the pattern is empty, or does not occur at or after start
//    n  1-based position of the leftmost occurrence at or after start
//
// Both strings are measured with TextLength on every call. No byte past
// either terminator is read, and no candidate offset past text length -
// pattern length is examined. No state, no writes, no allocation.
#include <cstdint>

int32_t istring(int32_t start, const char* text, const char* pattern);
