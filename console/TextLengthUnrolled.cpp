/*
 * Tests bytes strictly in order, so a zero returns before any later byte is read.
 */
#include "console/TextLengthUnrolled.h"

uint32_t TextLengthUnrolled(const char* text) {
  const char* p = text;
  for (;;) {
    if (p[0] == 0) return static_cast<uint32_t>(p - text);
    if (p[1] == 0) return static_cast<uint32_t>(p - text + 1);
    if (p[2] == 0) return static_cast<uint32_t>(p - text + 2);
    if (p[3] == 0) return static_cast<uint32_t>(p - text + 3);
    // For "wings", p advances once and p[1] gives 4 + 1 = 5.
    p += 4;
  }
}
