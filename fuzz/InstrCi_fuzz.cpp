// Fuzz target: InstrCi against its naive model, start, mode and the resume
// cell's prior offset taken from the input; the cell is compared afterwards.
#include "fuzz/FuzzInput.h"
#include "search/scan/InstrCi.h"
#include "testsupport/reference/InstrCiReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  in.text = fuzz::UpToZero(in.text);
  in.pattern = fuzz::UpToZero(in.pattern);
  const char* text = fuzz::PlaceString(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* pattern = fuzz::PlaceString(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  InstrCiModel model{in.resume};
  const char* expected = model.Call(in.start, text, pattern, in.mode);
  SetInstrCiResumeOffset(in.resume);
  const char* got = InstrCi(in.start, text, pattern, in.mode);
  // Offsets from text, -1 for null, so that the message reads like the tests.
  const auto offset = [text](const char* p) { return p == nullptr ? -1LL : static_cast<long long>(p - text); };
  if (got != expected) fuzz::Mismatch("InstrCi", in, offset(got), offset(expected));
  if (InstrCiResumeOffset() != model.resume)
    fuzz::Mismatch("InstrCi resume cell", in, InstrCiResumeOffset(), model.resume);
  return 0;
}
