#pragma once
// BoyerMoore(start, text, textLength, pattern, patternLength): the leftmost
// occurrence of the pattern in the text that begins at or after start, found
// with the bad-character rule of Boyer-Moore (no good-suffix rule).
//
//   start          0-based offset of the first window
//   text, pattern  plain byte ranges of exactly textLength and patternLength
//                  bytes; no terminator is looked for and a zero byte is an
//                  ordinary character; bytes compare exactly (no case folding)
// Result:
//   -2   patternLength < 2 (one byte, empty, or negative); nothing is read
//   -1   no occurrence at or after start, including a first window that does
//        not fit (start > textLength - patternLength, a text shorter than the
//        pattern); then no text byte is read
//   n    0-based offset of the occurrence, counted from text, not from start
// A negative start is outside the contract; it is answered with -1 and no byte
// is read, since it is caught by the same unsigned test that rejects a first
// window past the end: -2 stays the code of a pattern that is too short.
// Never reads outside text[0, textLength) or pattern[0, patternLength).
// Builds its 1 KiB shift table on its own stack on every call; keeps nothing.
#include <cstdint>

int32_t BoyerMoore(int32_t start, const char* text, int32_t textLength, const char* pattern, int32_t patternLength);
