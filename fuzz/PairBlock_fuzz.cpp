// Fuzz target: every PairBlock form this processor runs, exact and folded,
// and the dispatched pair, against the naive reference, on the raw bytes of
// the input (0 is an ordinary byte), each string hard against an unreadable
// page. Start, mode and the resume byte are not used.
#include "fuzz/FuzzInput.h"
#include "search/pair/PairBlock.h"
#include "testsupport/reference/PairBlockReference.h"

namespace {

using Search = const char* (*)(const char*, std::size_t, const char*, std::size_t);

struct Form {
  const char* name;
  PairWidth width;
  bool fold;
  Search search;
};

const Form Forms[] = {
    {"PairBlock_sse2", PairWidth::Sse2, false, PairBlock_sse2},
    {"PairBlock_avx2", PairWidth::Avx2, false, PairBlock_avx2},
    {"PairBlock_avx512", PairWidth::Avx512, false, PairBlock_avx512},
    {"PairBlock_avx512vbmi", PairWidth::Avx512Vbmi, false, PairBlock_avx512vbmi},
    {"PairBlockCi_sse2", PairWidth::Sse2, true, PairBlockCi_sse2},
    {"PairBlockCi_avx2", PairWidth::Avx2, true, PairBlockCi_avx2},
    {"PairBlockCi_avx512", PairWidth::Avx512, true, PairBlockCi_avx512},
    {"PairBlockCi_avx512vbmi", PairWidth::Avx512Vbmi, true, PairBlockCi_avx512vbmi},
    {"PairBlock", PairWidth::Sse2, false, PairBlock},
    {"PairBlockCi", PairWidth::Sse2, true, PairBlockCi},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in;
  if (!fuzz::Split(data, size, in)) return 0;
  const char* text = fuzz::PlaceBytes(fuzz::TextBuffer(), in.text, in.textAtStart);
  const char* needle = fuzz::PlaceBytes(fuzz::PatternBuffer(), in.pattern, in.patternAtStart);
  const auto offset = [text](const char* p) { return p == nullptr ? -1LL : static_cast<long long>(p - text); };
  const char* expected[2] = {PairBlockReference(text, in.text.size(), needle, in.pattern.size(), false),
                             PairBlockReference(text, in.text.size(), needle, in.pattern.size(), true)};
  for (const Form& form : Forms) {
    if (!PairBlockRuns(form.width)) continue;
    const char* got = form.search(text, in.text.size(), needle, in.pattern.size());
    if (got != expected[form.fold]) fuzz::Mismatch(form.name, in, offset(got), offset(expected[form.fold]));
  }
  return 0;
}
