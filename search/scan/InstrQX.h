#pragma once
// InstrQX: contract to be written.
#include <cstdint>

int32_t InstrQX(int32_t start, const char* text, const char* pattern, int32_t mode);
