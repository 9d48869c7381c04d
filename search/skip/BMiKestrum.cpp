#include "search/skip/BMiKestrum.h"

// Placeholder until the routine is built.
const char* BMiKestrum(const char* text, const char* pattern) {
  return nullptr;
}
