#pragma once
// InstrQX(start, text, pattern, mode): the leftmost occurrence of pattern in
// the zero-terminated text, found 16 bytes at a time with SSE2.
//
//   start    not read; the search always begins at the text's first byte.
//   text     zero-terminated text, any address.
//   pattern  zero-terminated pattern, any address, at least one byte long.
//   mode     not read; bytes always compare exactly, as unsigned values.
//
// Result: the 1-based position of the occurrence (its 0-based offset + 1), or
// 0 when the pattern does not occur.
//
// Choice outside the contract above: an empty pattern gives 0 and no text
// byte is read.
//
// Reads: the text only in whole aligned 16-byte blocks, from the block that
// holds its first byte to the block that holds its terminator, so bytes just
// before the text and just after its terminator within those blocks are read
// (and ignored); nothing outside those blocks. The pattern up to its
// terminator at most. Never measures either string; allocates nothing.
#include <cstdint>

int32_t InstrQX(int32_t start, const char* text, const char* pattern, int32_t mode);
