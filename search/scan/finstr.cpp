#include "search/scan/finstr.h"

// Placeholder until the routine is built.
int32_t finstr(int32_t start, const char* text, const char* pattern) {
  return 0;
}
