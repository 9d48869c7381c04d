#pragma once
// Naive reference for InstrCi, header-only so tests and fuzz targets share it.
//
// InstrCiReference(offset, text, pattern, mode) searches from an explicit
// 0-based offset; InstrCiModel adds the resume cell and takes InstrCi's own
// arguments (start 1-based, 0 = resume).
//
// Folding sets bit 5 of a byte (OR 0x20), letters or not. The first pattern
// byte is compared folded in every mode but 0; the bytes from the second on
// are compared folded only in mode 1. The pattern's second byte takes part in
// the first comparison even when it is the terminator, so a one-byte pattern
// matches only where the next text byte equals (folded, in mode 1) its
// terminator: the text's terminator, or in mode 1 also a space. In mode 1 the
// text's terminator folds to a space and so matches a pattern space; the text
// is never read past its terminator.
//
// Result: the address of the leftmost occurrence at or after the offset, or
// null. Null also for an empty pattern (any mode), for a negative offset and
// for an offset past the text's terminator (an offset equal to the text's
// length is valid and finds nothing).
#include <cstdint>

inline const char* InstrCiReference(int64_t offset, const char* text, const char* pattern, int32_t mode) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const auto* p = reinterpret_cast<const unsigned char*>(pattern);
  if (offset < 0) return nullptr;
  for (int64_t k = 0; k < offset; ++k)
    if (t[k] == 0) return nullptr;
  if (p[0] == 0) return nullptr;
  const unsigned firstFold = mode == 0 ? 0x00 : 0x20;
  const unsigned restFold = mode == 1 ? 0x20 : 0x00;
  for (int64_t i = offset; t[i] != 0; ++i) {
    if ((t[i] | firstFold) != (p[0] | firstFold)) continue;
    // The second pattern byte is compared even when it is the terminator.
    if ((t[i + 1] | restFold) != (p[1] | restFold)) continue;
    bool match = true;
    for (int64_t k = 1; p[k] != 0; ++k) {
      // A text that ended under a pattern space (mode 1) cannot go on matching.
      if (t[i + k - 1] == 0 || (t[i + k] | restFold) != (p[k] | restFold)) {
        match = false;
        break;
      }
    }
    if (match) return text + i;
  }
  return nullptr;
}

// InstrCi with its resume cell: start 0 continues at `resume`, any other start
// n begins at offset n - 1; a found occurrence at offset i sets resume to i + 1.
struct InstrCiModel {
  int32_t resume = 0;
  const char* Call(int32_t start, const char* text, const char* pattern, int32_t mode) {
    const int64_t offset = start == 0 ? resume : int64_t{start} - 1;
    const char* found = InstrCiReference(offset, text, pattern, mode);
    if (found != nullptr) resume = static_cast<int32_t>(found - text + 1);
    return found;
  }
};
