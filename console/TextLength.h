#pragma once
// Length of a zero-terminated text: the number of bytes before the first zero
// byte. Reads whole aligned 4-byte words, never past the word that holds the
// terminator, whatever the alignment of text. Used inside the timed routines.
#include <cstdint>

uint32_t TextLength(const char* text);
