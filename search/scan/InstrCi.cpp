#include "search/scan/InstrCi.h"

// Placeholder until the routine is built.
const char* InstrCi(int32_t start, const char* text, const char* pattern, int32_t mode) {
  return nullptr;
}

namespace {
int32_t InstrCiResume = 0;
}
int32_t InstrCiResumeOffset() { return InstrCiResume; }
void SetInstrCiResumeOffset(int32_t offset) { InstrCiResume = offset; }
