// Fuzz target: BMiKestrum against the naive leftmost search with the ASCII
// capitals folded.
#include "fuzz/FuzzInput.h"
#include "search/skip/BMiKestrum.h"
#include "testsupport/reference/KestrumReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  // Both strings are cut at their first zero byte, since the search takes no lengths: the bytes a,
  // b, 0, c are searched as "ab".
  in.text = fuzz::UpToZero(in.text);
  in.pattern = fuzz::UpToZero(in.pattern);
  const char* text = fuzz::PlaceString(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* pattern = fuzz::PlaceString(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const char* expected = reference::FirstOccurrenceFolded(text, pattern);
  const char* got = BMiKestrum(text, pattern);
  // No match becomes -1, because 0 is already the offset of a match at the start of the text.
  const auto offset = [text](const char* p) { return p == nullptr ? -1LL : static_cast<long long>(p - text); };
  // Comparing the pointers also catches a match that is real but not the leftmost.
  if (got != expected) fuzz::Mismatch("BMiKestrum", in, offset(got), offset(expected));
  return 0;
}
