#pragma once
// The C library's own searches, raced against the project's routines.
//
// They are declared under names of this program's, bound to glibc's symbols,
// so that the compiler sees opaque calls: under their usual names it knows
// what strstr does and may evaluate it on constant strings or move it out of
// a loop, and then the loop would time nothing.
#include <cstddef>

extern "C" {
// glibc strstr: first occurrence of pattern in text, or null.
char* CrtStrStr(const char* text, const char* pattern) __asm__("strstr");
// glibc memmem: first occurrence of the needle's bytes in the text's bytes,
// lengths given, or null (used by the sweep).
void* CrtMemMem(const void* text, std::size_t textLength, const void* needle,
                std::size_t needleLength) __asm__("memmem");
// glibc strlen: the bytes before the terminator; the sweep's floor, a read of
// the text that searches nothing.
std::size_t CrtStrLen(const char* text) __asm__("strlen");
// glibc strcasestr, the stand-in for a case-insensitive StrStrI: first
// occurrence with ASCII letters folded (the program keeps the C locale).
char* StrStrIA(const char* text, const char* pattern) __asm__("strcasestr");
}
