// searchworst: each routine of search/ on the inputs that cost it most, at
// needle lengths 16, 256 and 4096, so that its growth with the needle's
// length shows (docs/worst-case.md states each routine's bound).
//
// The text is one byte repeated, or a period-2 pattern, and the needle holds
// it almost everywhere, so that nearly every position is a candidate that
// fails late:
//   a..ab    m - 1 'a' and a 'b': a search that verifies forwards from the
//            first bytes compares m - 1 bytes at every position of a text of 'a'
//   a..b..a  the 'b' in the middle: forwards or backwards, m / 2 bytes; the
//            pair-block forms' three probes (first two bytes, last) all match
//   ba..a    a 'b' and then 'a': a search that compares backwards from the
//            end compares m - 1 bytes
//   period2  "abab..." with the byte at m / 2 flipped, in a text of "abab...":
//            every second position is a candidate that fails in the middle
// None occurs in its text, so every search runs to the text's end.
//
// The figure is the time per text byte (Google Benchmark's bytes_per_second:
// one call searches the whole text). The text is 1 MiB, and 128 KiB for the
// routines whose cost grows with the needle's length times the text's (the
// seed routines) at a needle of 4096 bytes, so that each case ends within
// seconds; the time per byte is comparable across the two.
#include <benchmark/benchmark.h>
#include <gnu/libc-version.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "search/search.h"
#include "sweep/machine/Processor.h"

namespace {

constexpr std::size_t kText = std::size_t{1} << 20;
constexpr std::size_t kShortText = std::size_t{1} << 17;

struct Shape {
  const char* name;
  char textByte[2];  // the text repeats these two bytes
  std::string (*needle)(std::size_t m);
};

const Shape Shapes[] = {
    {"a..ab", {'a', 'a'}, [](std::size_t m) { return std::string(m - 1, 'a') + 'b'; }},
    {"a..b..a",
     {'a', 'a'},
     [](std::size_t m) {
       std::string n(m, 'a');
       n[m / 2] = 'b';
       return n;
     }},
    {"ba..a", {'a', 'a'}, [](std::size_t m) { return 'b' + std::string(m - 1, 'a'); }},
    {"period2",
     {'a', 'b'},
     [](std::size_t m) {
       std::string n;
       for (std::size_t i = 0; i < m; ++i) n += "ab"[i % 2];
       n[m / 2] = n[m / 2] == 'a' ? 'b' : 'a';
       return n;
     }},
};

// One routine: searches the whole zero-terminated text of `length` bytes
// for the needle; returns something that depends on the answer.
struct Routine {
  const char* name;
  bool quadratic;  // seed routine whose cost grows as text length times needle length
  long (*search)(const char* text, std::size_t length, const std::string& needle);
  PairWidth width = PairWidth::Sse2;
};

long Address(const char* found) { return static_cast<long>(reinterpret_cast<std::uintptr_t>(found)); }

template <const char* (*Form)(const char*, std::size_t, const char*, std::size_t)>
long PairForm(const char* text, std::size_t length, const std::string& needle) {
  return Address(Form(text, length, needle.data(), needle.size()));
}

const Routine Routines[] = {
    {"finstr", true, [](const char* t, std::size_t, const std::string& n) -> long { return finstr(0, t, n.c_str()); }},
    {"InstrQX", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return InstrQX(1, t, n.c_str(), 0); }},
    {"InStringV", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return InStringV(t, n.c_str()); }},
    {"istring", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return istring(1, t, n.c_str()); }},
    {"InstrCi_m0", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return Address(InstrCi(1, t, n.c_str(), 0)); }},
    {"InstrCi_m1", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return Address(InstrCi(1, t, n.c_str(), 1)); }},
    {"BoyerMoore", true,
     [](const char* t, std::size_t l, const std::string& n) -> long {
       return BoyerMoore(0, t, static_cast<int32_t>(l), n.data(), static_cast<int32_t>(n.size()));
     }},
    {"BMKestrum", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return Address(BMKestrum(t, n.c_str())); }},
    {"BMiKestrum", true,
     [](const char* t, std::size_t, const std::string& n) -> long { return Address(BMiKestrum(t, n.c_str())); }},
    {"PairBlock_sse2", false, PairForm<PairBlock_sse2>, PairWidth::Sse2},
    {"PairBlock_avx2", false, PairForm<PairBlock_avx2>, PairWidth::Avx2},
    {"PairBlock_avx512", false, PairForm<PairBlock_avx512>, PairWidth::Avx512},
    {"PairBlock_avx512vbmi", false, PairForm<PairBlock_avx512vbmi>, PairWidth::Avx512Vbmi},
    {"PairBlockCi_sse2", false, PairForm<PairBlockCi_sse2>, PairWidth::Sse2},
    {"PairBlockCi_avx2", false, PairForm<PairBlockCi_avx2>, PairWidth::Avx2},
    {"PairBlockCi_avx512", false, PairForm<PairBlockCi_avx512>, PairWidth::Avx512},
    {"PairBlockCi_avx512vbmi", false, PairForm<PairBlockCi_avx512vbmi>, PairWidth::Avx512Vbmi},
};

void Run(benchmark::State& state, const Routine& routine, const Shape& shape, std::size_t m) {
  const std::size_t length = routine.quadratic && m > 256 ? kShortText : kText;
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = shape.textByte[i % 2];
  const std::string needle = shape.needle(m);
  if (text.find(needle) != std::string::npos) {
    state.SkipWithError("the needle occurs in the text");
    return;
  }
  for (auto _ : state) {
    const long answer = routine.search(text.c_str(), text.size(), needle);
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
  state.counters["text_bytes"] = static_cast<double>(length);
  state.counters["needle_bytes"] = static_cast<double>(m);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Routine& r : Routines) {
    if (!PairBlockRuns(r.width)) continue;
    for (const Shape& s : Shapes)
      for (std::size_t m : {16, 256, 4096})
        benchmark::RegisterBenchmark((std::string(r.name) + "/" + s.name + "/" + std::to_string(m)).c_str(),
                                     [&r, &s, m](benchmark::State& state) { Run(state, r, s, m); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.05);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("libc", std::string("glibc ") + gnu_get_libc_version());
  benchmark::AddCustomContext("processor", ProcessorName());
  benchmark::AddCustomContext("PairBlock width", PairWidthName(PairBlockWidth()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
