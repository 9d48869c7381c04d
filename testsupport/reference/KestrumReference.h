#pragma once
// Naive references for BMKestrum and BMiKestrum: the leftmost occurrence of a
// zero-terminated pattern in a zero-terminated text, as the address of its
// first byte, or null when the pattern is empty, the text is empty, or there
// is none. FirstOccurrence compares bytes exactly; FirstOccurrenceFolded folds
// the ASCII capitals 0x41..0x5A to 0x61..0x7A on both sides and nothing else.
// Neither reads past a terminator. Header-only and self-contained.
#include <cstddef>

namespace reference {

inline unsigned char FoldAsciiCapital(unsigned char b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 0x20) : b;
}

template <typename Equal>
const char* FirstOccurrenceBy(const char* text, const char* pattern, Equal equal) {
  if (pattern[0] == '\0' || text[0] == '\0') return nullptr;
  for (const char* w = text;; ++w) {
    std::size_t j = 0;
    while (pattern[j] != '\0' && w[j] != '\0' &&
           equal(static_cast<unsigned char>(w[j]), static_cast<unsigned char>(pattern[j])))
      ++j;
    if (pattern[j] == '\0') return w;
    if (w[j] == '\0') return nullptr;  // the text ended inside the window: no later window fits
  }
}

inline const char* FirstOccurrence(const char* text, const char* pattern) {
  return FirstOccurrenceBy(text, pattern, [](unsigned char a, unsigned char b) { return a == b; });
}

inline const char* FirstOccurrenceFolded(const char* text, const char* pattern) {
  return FirstOccurrenceBy(text, pattern,
                           [](unsigned char a, unsigned char b) { return FoldAsciiCapital(a) == FoldAsciiCapital(b); });
}

}  // namespace reference
