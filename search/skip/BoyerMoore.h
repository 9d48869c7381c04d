#pragma once
// BoyerMoore: contract to be written.
#include <cstdint>

int32_t BoyerMoore(int32_t start, const char* text, int32_t textLength, const char* pattern, int32_t patternLength);
