#pragma once
// Length of a zero-terminated text, byte at a time, four bytes per iteration.
// Reads no byte past the terminator. Serves the driver's set-up only.
#include <cstdint>

uint32_t TextLengthUnrolled(const char* text);
