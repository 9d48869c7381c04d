#pragma once
// istring: contract to be written.
#include <cstdint>

int32_t istring(int32_t start, const char* text, const char* pattern);
