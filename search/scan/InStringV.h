#pragma once
// InStringV: contract to be written.
#include <cstdint>

int32_t InStringV(const char* text, const char* pattern);
