#include "search/scan/istring.h"

// Placeholder until the routine is built.
int32_t istring(int32_t start, const char* text, const char* pattern) {
  return 0;
}
