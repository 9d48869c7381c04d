#pragma once
// Machine-code sizes in bytes of the routines the report lists, taken from the
// search library's symbol table at build time (cmake/CodeSizes.cmake).
#include <cstdint>

extern const int32_t CodeSizefinstr;
extern const int32_t CodeSizeInstrQX;
extern const int32_t CodeSizeInStringV;
extern const int32_t CodeSizeInstrCi;
extern const int32_t CodeSizeBoyerMoore;
