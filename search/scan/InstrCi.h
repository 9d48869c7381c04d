#pragma once
// InstrCi: contract to be written.
#include <cstdint>

const char* InstrCi(int32_t start, const char* text, const char* pattern, int32_t mode);

// The resume cell, for tests: the offset where a call with start 0 begins.
int32_t InstrCiResumeOffset();
void SetInstrCiResumeOffset(int32_t offset);
