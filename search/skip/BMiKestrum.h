#pragma once
// BMiKestrum(text, pattern): the case-insensitive twin of BMKestrum. The
// leftmost place where pattern matches text, both zero-terminated, when the
// ASCII capitals 0x41..0x5A are folded to 0x61..0x7A; every other byte,
// 0x80..0xFF included, must match exactly.
//
// Result: the address of the match's first byte in text, or null when the
// pattern is empty (the text is then not measured), when the text is empty, or
// when there is no match (a text shorter than the pattern included).
// Both strings are measured with TextLength on every call, the pattern first.
// Never reads past either terminator nor before text; the 1 KiB shift table is
// built on the call's own stack every time and nothing is kept between calls.
#include <cstdint>

const char* BMiKestrum(const char* text, const char* pattern);
