#pragma once
// finstr: contract to be written.
#include <cstdint>

int32_t finstr(int32_t start, const char* text, const char* pattern);
