#pragma once
// Writes value as decimal text into buffer: no leading zeros or spaces, a "-"
// when negative, then a terminator. At most 12 bytes ("-2147483648" and the
// zero); buffer must hold at least that many.
#include <cstdint>

void SignedToText(int32_t value, char* buffer);
