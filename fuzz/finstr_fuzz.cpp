// Fuzz target: finstr against its naive reference, start taken from the input.
#include "fuzz/FuzzInput.h"
#include "search/scan/finstr.h"
#include "testsupport/reference/finstrReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  // Bytes 00 00 02 00 00 01 followed by "bab" give start 2, pattern "b" and text "ab".
  if (!fuzz::Split(data, size, in)) return 0;
  // Cut here although PlaceString cuts too, so that a mismatch report prints only the bytes finstr
  // could see.
  in.text = fuzz::UpToZero(in.text);
  in.pattern = fuzz::UpToZero(in.pattern);
  const char* text = fuzz::PlaceString(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* pattern = fuzz::PlaceString(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const int32_t expected = FinstrReference(in.start, text, pattern);
  const int32_t got = finstr(in.start, text, pattern);
  if (got != expected) fuzz::Mismatch("finstr", in, got, expected);
  return 0;
}
