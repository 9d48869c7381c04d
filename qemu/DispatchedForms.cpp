// dispatched_forms [WIDTH]: what this processor dispatches to, in one line:
// the processor's name, the width PairBlock and PairBlockCi use and which
// widths run, and the strstr variant glibc picks here (sweep/machine/LibcVariant.h).
// Run under qemu-x86_64 with a processor model, it says what that model
// gets: glibc and the dispatcher both read CPUID, which the model sets.
//
// With WIDTH ("sse2", "avx2", "avx512" or "avx512vbmi") it also checks that
// the dispatched width is WIDTH, that PairBlockRuns says yes to WIDTH and
// every narrower width and no to every wider one, and that the dispatched
// searches answer as the forms of that width do; exits 1 when any of that
// fails, 2 on a bad argument.

#include <cstdio>
#include <cstring>
#include <string>

#include "search/pair/PairBlock.h"
#include "sweep/machine/LibcVariant.h"
#include "sweep/machine/Processor.h"

namespace {

constexpr PairWidth Widths[] = {PairWidth::Sse2, PairWidth::Avx2, PairWidth::Avx512, PairWidth::Avx512Vbmi};

// Both dispatched searches against the named forms of `width` on one text
// whose answer is known: the exact needle at 70, its other case at 40.
bool AnswersAsWidth(PairWidth width) {
  using Form = const char* (*)(const char*, std::size_t, const char*, std::size_t);
  const Form exact[] = {PairBlock_sse2, PairBlock_avx2, PairBlock_avx512, PairBlock_avx512vbmi};
  const Form folded[] = {PairBlockCi_sse2, PairBlockCi_avx2, PairBlockCi_avx512, PairBlockCi_avx512vbmi};
  std::string text(200, '.');
  text.replace(40, 5, "WINGS");
  text.replace(70, 5, "wings");
  const auto w = static_cast<int>(width);
  const char* t = text.data();
  return PairBlock(t, text.size(), "wings", 5) == t + 70 && exact[w](t, text.size(), "wings", 5) == t + 70 &&
         PairBlockCi(t, text.size(), "wings", 5) == t + 40 && folded[w](t, text.size(), "wings", 5) == t + 40;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: dispatched_forms [sse2|avx2|avx512|avx512vbmi]\n");
    return 2;
  }
  const PairWidth chosen = PairBlockWidth();
  std::string runs;
  for (PairWidth w : Widths)
    runs += std::string(runs.empty() ? "" : ", ") + PairWidthName(w) + (PairBlockRuns(w) ? " yes" : " no");
  std::printf("%s: PairBlock and PairBlockCi dispatch to %s (runs: %s); strstr: %s; %s\n", ProcessorName().c_str(),
              PairWidthName(chosen), runs.c_str(), StrstrVariant(ReadStrstrFacts()).c_str(), LibcVersion().c_str());
  if (argc < 2) return 0;

  const PairWidth* expected = nullptr;
  for (const PairWidth& w : Widths)
    if (std::strcmp(argv[1], PairWidthName(w)) == 0) expected = &w;
  if (expected == nullptr) {
    std::fprintf(stderr, "dispatched_forms: no width named '%s' (sse2, avx2, avx512 or avx512vbmi)\n", argv[1]);
    return 2;
  }
  bool ok = true;
  if (chosen != *expected) {
    std::printf("FAIL: dispatched to %s, expected %s\n", PairWidthName(chosen), argv[1]);
    ok = false;
  }
  for (PairWidth w : Widths)
    if (PairBlockRuns(w) != (w <= *expected)) {
      std::printf("FAIL: PairBlockRuns(%s) is %s on a processor expected to run up to %s\n", PairWidthName(w),
                  PairBlockRuns(w) ? "true" : "false", argv[1]);
      ok = false;
    }
  if (ok && !AnswersAsWidth(chosen)) {
    std::printf("FAIL: the dispatched searches do not answer as the %s forms\n", PairWidthName(chosen));
    ok = false;
  }
  return ok ? 0 : 1;
}
