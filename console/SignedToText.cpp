#include "console/SignedToText.h"

void SignedToText(int32_t value, char* buffer) {
  char* out = buffer;
  if (value == 0) {
    out[0] = '0';
    out[1] = 0;
    return;
  }
  // Two's-complement negation as unsigned, so -2147483648 has magnitude 2147483648.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  char* first = out;
  while (magnitude > 0) {
    // Divide by 10 without a divide: exact for every 32-bit magnitude.
    uint32_t quotient = static_cast<uint32_t>((uint64_t{magnitude} * 0xCCCCCCCDu) >> 35);
    *out++ = static_cast<char>('0' + (magnitude - quotient * 10));
    magnitude = quotient;
  }
  *out = 0;
  // The digits came least significant first: reverse them, leaving the sign.
  for (char* last = out - 1; first < last; ++first, --last) {
    char digit = *first;
    *first = *last;
    *last = digit;
  }
}
