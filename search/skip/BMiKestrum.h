#pragma once
// BMiKestrum: contract to be written.
#include <cstdint>

const char* BMiKestrum(const char* text, const char* pattern);
