// istring: InStringV with a 1-based start position, in a body of its own.
//
// Both strings are measured with TextLength, then the codes are decided in
// their fixed order. The pattern fits at the N = L - P + 1 offsets 0 .. L - P,
// so `base` points at offset N and the index runs from start - 1 - N up to -1:
// the byte examined is base[index], and the index's own increment is the
// scan's only bound test: the scan goes on while its sign is set (the build
// keeps GCC from turning that into a test for zero). The scan holds four
// steps, each with its own match exit and bound exit, so its back branch is
// taken once per four offsets.
//
// At a byte equal to the pattern's first, the candidate is compared from the
// pattern's last byte down to its first; a mismatch re-enters the scan at its
// top with the next offset, under the same bound. No offset past L - P is
// visited, so nothing past either terminator is read.
#include "search/scan/istring.h"

#include <cstddef>

#include "console/TextLength.h"

// A first-byte hit or the end of the scan is rare on any text. The weight is
// strong enough for the compiler to see a hot loop and align its top (where
// failed candidates re-enter too) and weak enough that it keeps step one at
// the top instead of rotating the loop; check the object code when changing it.
#define SCAN_EXIT(condition) __builtin_expect_with_probability((condition), 0, 0.97)
#define SCAN_STEP                                      \
  if (SCAN_EXIT(base[index] == first)) goto candidate; \
  if (SCAN_EXIT(++index >= 0)) return 0;

int32_t istring(int32_t start, const char* text, const char* pattern) {
  const int32_t textLength = static_cast<int32_t>(TextLength(text));
  const int32_t patternLength = static_cast<int32_t>(TextLength(pattern));
  if (start < 1) return -2;
  if (patternLength >= textLength) return -1;
  const ptrdiff_t offset = ptrdiff_t{start} - 1;
  if (offset > textLength - patternLength) return -2;  // no place for the pattern at or after start
  if (patternLength == 0) return 0;                    // an empty pattern is never found
  const auto* pat = reinterpret_cast<const unsigned char*>(pattern);
  const ptrdiff_t fits = textLength - patternLength + 1;
  const auto* base = reinterpret_cast<const unsigned char*>(text) + fits;
  const unsigned char first = pat[0];
  const ptrdiff_t last = patternLength - 1;
  ptrdiff_t index = offset - fits;
scan:
  for (;;) {
    SCAN_STEP
    SCAN_STEP
    SCAN_STEP
    SCAN_STEP
  }
candidate : {
  const unsigned char* at = base + index;
  ptrdiff_t j = last;
  while (at[j] == pat[j]) {
    if (--j < 0) return static_cast<int32_t>(fits + index + 1);
  }
  if (++index < 0) goto scan;  // failed candidate: next offset, same bound
  return 0;
}
}
