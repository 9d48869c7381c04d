#include "search/skip/BMKestrum.h"

// Placeholder until the routine is built.
const char* BMKestrum(const char* text, const char* pattern) {
  return nullptr;
}
