// InStringV: first-character scan with a rising negative index, candidates
// compared backwards.
//
// Both strings are measured with TextLength. The pattern fits at the N = L -
// P + 1 offsets 0 .. L - P, so `base` points at offset N and the index runs
// from -N up to -1: the byte examined is base[index], and the sign of the
// index after its increment is the scan's only bound test. At a byte equal to
// the pattern's first, the candidate is compared from the pattern's last byte
// down to its first (the first again included: the loop stays one simple
// countdown); a mismatch resumes the scan at the next offset under the same
// bound. Texts end in their terminator and no offset past L - P is visited,
// so nothing past either terminator is read.
#include "search/scan/InStringV.h"

#include <cstddef>

#include "console/TextLength.h"

int32_t InStringV(const char* text, const char* pattern) {
  const int32_t textLength = static_cast<int32_t>(TextLength(text));
  const int32_t patternLength = static_cast<int32_t>(TextLength(pattern));
  if (patternLength >= textLength) return -1;
  if (patternLength == 0) return 0;  // an empty pattern is never found
  const auto* pat = reinterpret_cast<const unsigned char*>(pattern);
  const ptrdiff_t fits = textLength - patternLength + 1;
  const auto* base = reinterpret_cast<const unsigned char*>(text) + fits;
  const unsigned char first = pat[0];
  const ptrdiff_t last = patternLength - 1;
  ptrdiff_t index = -fits;
  for (;;) {
    while (base[index] != first) {
      if (++index >= 0) return 0;
    }
    const unsigned char* candidate = base + index;
    ptrdiff_t j = last;
    while (candidate[j] == pat[j]) {
      if (--j < 0) return static_cast<int32_t>(fits + index + 1);
    }
    if (++index >= 0) return 0;
  }
}
