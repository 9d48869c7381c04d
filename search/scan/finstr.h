#pragma once
// finstr(start, text, pattern): the first occurrence of pattern in the
// zero-terminated text at or after the 0-based offset start.
//
//   start    0-based offset of the first text byte examined; 0 to the text's
//            length (the length itself examines only the terminator).
//   text     zero-terminated text, any address.
//   pattern  zero-terminated pattern, any address, at least one byte long.
//
// Result: the 0-based offset of the occurrence counted from text (not from
// start), or 0 when there is none. Bytes compare exactly, as unsigned values.
//
// A match at offset 0 (only possible with start 0) also returns 0, the value
// of "no match". A caller that must tell the two apart checks whether text
// begins with pattern, or searches from start 1 after a 0 and compares.
//
// Choices outside the contract above:
//   empty pattern        0, and no text byte is read.
//   start < 0            0, and no text byte is read.
//   start > text length  0: for start > 0 the bytes before start are first
//                        walked looking for the terminator, so nothing past
//                        it is read.
//
// Reads: text bytes up to its terminator at most, pattern bytes up to its
// terminator at most. Never measures either string; allocates nothing.
#include <cstdint>

int32_t finstr(int32_t start, const char* text, const char* pattern);
