#include "search/scan/InstrQX.h"

// Placeholder until the routine is built.
int32_t InstrQX(int32_t start, const char* text, const char* pattern, int32_t mode) {
  return 0;
}
