#pragma once
// BMKestrum: contract to be written.
#include <cstdint>

const char* BMKestrum(const char* text, const char* pattern);
