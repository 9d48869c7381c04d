#include "search/scan/InStringV.h"

// Placeholder until the routine is built.
int32_t InStringV(const char* text, const char* pattern) {
  return 0;
}
