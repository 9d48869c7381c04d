// pairblock_adversary: every PairBlock form, exact and folded, and glibc's
// memmem on 1 MiB texts built against the probes, to show the bound in time
// per text byte (make adversary; the figures are Google Benchmark's, so take
// them as ratios within one run, interleaved and repeated).
//
//   spike/N      1 MiB of `a` against a needle of N bytes, all `a` but one `b`
//                in its middle: every position is a candidate for the probes
//                (first two bytes and last) and each fails only at the middle,
//                so without a bound each costs N / 2 compares.
//   periodic/N   1 MiB of (ab)^n against (ab)^k b... cut by a `c`: the needle
//                (ab)^(N/2 - 1) c a, whose first two bytes and last match at
//                every even position and which is refused only at its `c`;
//                the classic test of a search's periodic case.
//   absent/N     an ordinary text (the sweep's repeated sentence, no
//                occurrence) against N bytes cut from it with the last changed:
//                what the probes cost where they pay.
//
// The needle occurs nowhere; each search reads the whole text. Cases are
// named CASE/N/CONTENDER.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/pair/PairBlock.h"

namespace {

constexpr std::size_t kTextLength = 1 << 20;

using Search = const char* (*)(const char*, std::size_t, const char*, std::size_t);

const char* Memmem(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength) {
  return static_cast<const char*>(memmem(text, textLength, needle, needleLength));
}

struct Contender {
  const char* name;
  PairWidth width;
  Search search;
};

const Contender kContenders[] = {
    {"memmem", PairWidth::Sse2, Memmem},
    {"PairBlock", PairWidth::Sse2, PairBlock},
    {"PairBlock_sse2", PairWidth::Sse2, PairBlock_sse2},
    {"PairBlock_avx2", PairWidth::Avx2, PairBlock_avx2},
    {"PairBlock_avx512", PairWidth::Avx512, PairBlock_avx512},
    {"PairBlock_avx512vbmi", PairWidth::Avx512Vbmi, PairBlock_avx512vbmi},
    {"PairBlockCi", PairWidth::Sse2, PairBlockCi},
    {"PairBlockCi_sse2", PairWidth::Sse2, PairBlockCi_sse2},
    {"PairBlockCi_avx2", PairWidth::Avx2, PairBlockCi_avx2},
    {"PairBlockCi_avx512", PairWidth::Avx512, PairBlockCi_avx512},
    {"PairBlockCi_avx512vbmi", PairWidth::Avx512Vbmi, PairBlockCi_avx512vbmi},
};

std::string Repeat(const std::string& s, std::size_t length) {
  std::string out;
  while (out.size() < length) out += s;
  out.resize(length);
  return out;
}

struct Input {
  std::string text;
  std::string needle;
};

Input Spike(std::size_t n) {
  std::string needle(n, 'a');
  needle[n / 2] = 'b';
  return {std::string(kTextLength, 'a'), needle};
}

Input Periodic(std::size_t n) { return {Repeat("ab", kTextLength), Repeat("ab", n - 2) + "ca"}; }

Input Absent(std::size_t n) {
  const std::string sentence =
      "It is a truth universally acknowledged that pigs have wings and fly over the hills at dawn, "
      "while the farmers sleep and the dogs bark at the moon above the quiet valley of the river. ";
  std::string text = Repeat(sentence, kTextLength);
  std::string needle = Repeat(sentence, n);
  needle.back() = '#';
  return {text, needle};
}

void Run(benchmark::State& state, const Input* input, Search search) {
  // Copied to their own blocks so that every case starts at the same place
  // within a page and a line.
  std::vector<char> text(input->text.begin(), input->text.end()), needle(input->needle.begin(), input->needle.end());
  for (auto _ : state) {
    const char* found = search(text.data(), text.size(), needle.data(), needle.size());
    benchmark::DoNotOptimize(found);
    if (found != nullptr) {
      state.SkipWithError("found an occurrence where there is none");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

const bool kRegistered = [] {
  static std::vector<Input> inputs;
  inputs.reserve(16);
  struct Family {
    const char* name;
    Input (*make)(std::size_t);
  };
  for (const Family family : {Family{"spike", Spike}, Family{"periodic", Periodic}, Family{"absent", Absent}})
    for (std::size_t n : {42, 256, 1024, 4096}) {
      inputs.push_back(family.make(n));
      const Input* input = &inputs.back();
      for (const Contender& c : kContenders) {
        if (!PairBlockRuns(c.width)) continue;
        const std::string name = std::string(family.name) + "/" + std::to_string(n) + "/" + c.name;
        benchmark::RegisterBenchmark(name.c_str(), Run, input, c.search)->Unit(benchmark::kMicrosecond);
      }
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
