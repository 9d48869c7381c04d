#include "search/skip/BoyerMoore.h"

// Placeholder until the routine is built.
int32_t BoyerMoore(int32_t start, const char* text, int32_t textLength, const char* pattern, int32_t patternLength) {
  return -1;
}
