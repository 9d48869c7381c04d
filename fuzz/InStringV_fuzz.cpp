// Fuzz target: InStringV against its naive reference (the routine takes no
// start or mode; those input bytes only vary the placement).
#include "fuzz/FuzzInput.h"
#include "search/scan/InStringV.h"
#include "testsupport/reference/InStringVReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  in.text = fuzz::UpToZero(in.text);
  in.pattern = fuzz::UpToZero(in.pattern);
  const char* text = fuzz::PlaceString(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* pattern = fuzz::PlaceString(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const int32_t expected = InStringVReference(text, pattern);
  const int32_t got = InStringV(text, pattern);
  if (got != expected) fuzz::Mismatch("InStringV", in, got, expected);
  return 0;
}
