#pragma once
// BMKestrum(text, pattern): the leftmost occurrence of pattern in text, both
// zero-terminated, bytes compared exactly; a Horspool search whose table gives
// the pattern's last byte the entry 0.
//
// Result: the address of the occurrence's first byte in text, or null when the
// pattern is empty (the text is then not measured), when the text is empty, or
// when there is no occurrence (a text shorter than the pattern included).
// Both strings are measured with TextLength on every call, the pattern first.
// Never reads past either terminator nor before text; the 1 KiB shift table is
// built on the call's own stack every time and nothing is kept between calls.
#include <cstdint>

const char* BMKestrum(const char* text, const char* pattern);
