#pragma once
// Writes a zero-terminated text to standard output in exactly one write, with
// no line end added, nothing translated and nothing buffered. Returns the count
// of bytes written (0 when the write fails); callers may ignore it.
#include <cstdint>

uint32_t PrintText(const char* text);
