// PairBlock, PairBlockCi: the widest form this processor runs, chosen on the
// first call and kept.
//
// __builtin_cpu_supports reads CPUID and, for AVX2 and AVX-512, also whether
// the operating system saves the wider registers (XGETBV): a processor with
// AVX-512 whose system leaves that state off reports neither.
#include "search/pair/PairBlock.h"

namespace {

using Form = const char* (*)(const char*, std::size_t, const char*, std::size_t);

struct Chosen {
  PairWidth width;
  Form exact;
  Form folded;
};

Chosen Choose() {
  if (PairBlockRuns(PairWidth::Avx512Vbmi))
    return {PairWidth::Avx512Vbmi, PairBlock_avx512vbmi, PairBlockCi_avx512vbmi};
  if (PairBlockRuns(PairWidth::Avx512)) return {PairWidth::Avx512, PairBlock_avx512, PairBlockCi_avx512};
  if (PairBlockRuns(PairWidth::Avx2)) return {PairWidth::Avx2, PairBlock_avx2, PairBlockCi_avx2};
  return {PairWidth::Sse2, PairBlock_sse2, PairBlockCi_sse2};
}

const Chosen& Forms() {
  static const Chosen chosen = Choose();
  return chosen;
}

}  // namespace

bool PairBlockRuns(PairWidth width) {
  // Idempotent; needed when this runs before the runtime's own
  // initialisation (from another static initialiser).
  __builtin_cpu_init();
  switch (width) {
    case PairWidth::Sse2:
      return true;
    case PairWidth::Avx2:
      return __builtin_cpu_supports("avx2");
    case PairWidth::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case PairWidth::Avx512Vbmi:
      return PairBlockRuns(PairWidth::Avx512) && __builtin_cpu_supports("avx512vbmi");
  }
  return false;
}

PairWidth PairBlockWidth() { return Forms().width; }

const char* PairWidthName(PairWidth width) {
  switch (width) {
    case PairWidth::Sse2:
      return "sse2";
    case PairWidth::Avx2:
      return "avx2";
    case PairWidth::Avx512:
      return "avx512";
    case PairWidth::Avx512Vbmi:
      return "avx512vbmi";
  }
  return "?";
}

const char* PairBlock(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength) {
  return Forms().exact(text, textLength, needle, needleLength);
}

const char* PairBlockCi(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength) {
  return Forms().folded(text, textLength, needle, needleLength);
}
