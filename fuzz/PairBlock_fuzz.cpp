// Fuzz target: every PairBlock form this processor runs, exact and folded,
// and the dispatched pair, against the naive reference, on the raw bytes of
// the input (0 is an ordinary byte), each string hard against an unreadable
// page. Start, mode and the resume byte are not used.
#include "fuzz/FuzzInput.h"
#include "search/pair/PairBlock.h"
#include "testsupport/PairBlockForms.h"
#include "testsupport/reference/PairBlockReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  const char* text = fuzz::PlaceBytes(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* needle = fuzz::PlaceBytes(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const auto offset = [text](const char* p) { return p == nullptr ? -1LL : static_cast<long long>(p - text); };
  const char* expected[2] = {PairBlockReference(text, in.text.size(), needle, in.pattern.size(), false),
                             PairBlockReference(text, in.text.size(), needle, in.pattern.size(), true)};
  for (const PairBlockForm& form : PairBlockForms) {
    if (!PairBlockRuns(form.width)) continue;
    const char* got = form.search(text, in.text.size(), needle, in.pattern.size());
    if (got != expected[form.fold]) fuzz::Mismatch(form.name, in, offset(got), offset(expected[form.fold]));
  }
  return 0;
}
