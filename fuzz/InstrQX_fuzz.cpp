// Fuzz target: InstrQX against its naive reference. start and mode come from
// the input although the routine reads neither, so that reading them would show.
#include "fuzz/FuzzInput.h"
#include "search/scan/InstrQX.h"
#include "testsupport/reference/InstrQXReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  in.text = fuzz::UpToZero(in.text);
  in.pattern = fuzz::UpToZero(in.pattern);
  const char* text = fuzz::PlaceString(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* pattern = fuzz::PlaceString(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const int32_t expected = InstrQXReference(in.start, text, pattern, in.mode);
  const int32_t got = InstrQX(in.start, text, pattern, in.mode);
  if (got != expected) fuzz::Mismatch("InstrQX", in, got, expected);
  return 0;
}
