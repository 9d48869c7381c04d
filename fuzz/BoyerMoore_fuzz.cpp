// Fuzz target: BoyerMoore against its naive reference on unterminated byte
// ranges (zero bytes included) that end at the last byte before an unreadable
// page or begin right after one; start taken from the input, and optionally a
// negative pattern length.
#include "fuzz/FuzzInput.h"
#include "search/skip/BoyerMoore.h"
#include "testsupport/reference/BoyerMooreReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  const char* text = fuzz::PlaceBytes(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* pattern = fuzz::PlaceBytes(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const auto textLength = static_cast<int32_t>(in.text.size());
  const auto patternLength =
      in.negativeLength ? -1 - static_cast<int32_t>(in.pattern.size()) : static_cast<int32_t>(in.pattern.size());
  const int32_t expected = reference::BoyerMooreReference(in.start, text, textLength, pattern, patternLength);
  const int32_t got = BoyerMoore(in.start, text, textLength, pattern, patternLength);
  if (got != expected) fuzz::Mismatch("BoyerMoore", in, got, expected);
  return 0;
}
