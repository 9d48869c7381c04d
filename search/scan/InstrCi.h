#pragma once
// InstrCi(start, text, pattern, mode): the address of the first occurrence of
// pattern in text at or after a starting offset, exact or folded, or null.
//
//   start    1-based position n: begin at offset n - 1; 0: begin at the
//            offset held in the resume cell.
//   mode     0: exact; 1: every byte folded; any other value: only the first
//            pattern byte folded. Folding sets bit 5 (OR 0x20) of both bytes,
//            letters or not (tab 0x09 meets ')' 0x29, the terminator a space).
//   result   address of the occurrence's first byte, or null when none.
//   cell     a found occurrence at offset i sets the resume cell to i + 1;
//            otherwise the cell is left as it was.
//
// The first comparison takes the pattern's first two bytes as one pair, so a
// one-byte pattern's terminator takes part: "a" is found only before the
// text's terminator (mode 1: also before a space). In mode 1 the folded text
// terminator equals a pattern space, so "wings " is found at the end of
// "have wings". The text is scanned up to its terminator (no length is
// measured); neither string is read past its terminator.
//
// Choices made here:
//   - an empty pattern is never found, in every mode (null, cell unchanged);
//   - a starting offset below 0 or past the text's terminator gives null with
//     the cell unchanged; an offset equal to the text's length finds nothing.
//     The check walks the text up to the offset, so it costs only calls that
//     do not begin at offset 0.
#include <cstdint>

const char* InstrCi(int32_t start, const char* text, const char* pattern, int32_t mode);

// The resume cell, for tests: the offset where a call with start 0 begins.
int32_t InstrCiResumeOffset();
void SetInstrCiResumeOffset(int32_t offset);
