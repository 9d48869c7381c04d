#pragma once
// InStringV(text, pattern): the 1-based position of the first occurrence of
// pattern in text, bytes compared exactly.
//
//   -1  the pattern is not shorter than the text (equal lengths included;
//       an empty text therefore always gives -1)
//    0  the pattern does not occur, or the pattern is empty
//    n  1-based position of the leftmost occurrence
//
// Both strings are measured with TextLength on every call. No byte past
// either terminator is read, and no candidate offset past text length -
// pattern length is examined. No state, no writes, no allocation.
#include <cstdint>

int32_t InStringV(const char* text, const char* pattern);
