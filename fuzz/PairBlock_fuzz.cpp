// Fuzz target: every PairBlock form this processor runs, exact and folded,
// the dispatched pair, and a PairBlockFinder of each (built for the input's
// needle), against the naive reference, on the raw bytes of the input (0 is
// an ordinary byte), each string hard against an unreadable page. Mode and
// the resume byte are not used.
//
// The start field's two bytes repeat the strings instead: the pattern is
// taken 1 + byte 2 times over and the text 1 + byte 3 times (each cut to the
// buffer), so that short inputs make needles of KiB, periodic ones, and
// texts where every position is a candidate, which is where the search
// hands over to Two-Way.
#include <string>

#include "fuzz/FuzzInput.h"
#include "search/pair/PairBlock.h"
#include "testsupport/PairBlockForms.h"
#include "testsupport/reference/PairBlockReference.h"

namespace {

std::string Repeated(std::string_view s, unsigned times) {
  std::string out;
  for (unsigned k = 0; k < times && out.size() + s.size() < fuzz::BufferCapacity; ++k) out += s;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  const std::string pattern = Repeated(in.pattern, 1u + data[2]), body = Repeated(in.text, 1u + data[3]);
  in.pattern = pattern;
  in.text = body;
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
