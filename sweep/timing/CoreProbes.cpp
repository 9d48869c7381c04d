#include "sweep/timing/CoreProbes.h"

#include <x86intrin.h>

#include <algorithm>
#include <vector>

namespace probes {

namespace {

// 4000 dependent additions: 500 rounds of 8 on one register. The assembly
// keeps the compiler from folding the chain into one multiplication.
uint64_t LatencyTicks() {
  uint64_t a = 1;
  const uint64_t step = 3;
  const uint64_t begin = __rdtsc();
  for (int round = 0; round < 500; ++round)
    asm volatile(
        "add %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\t"
        "add %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\tadd %1, %0"
        : "+r"(a)
        : "r"(step));
  return __rdtsc() - begin;
}

// 4000 additions in eight independent chains: 250 rounds of 16. An unshared
// core runs the chains side by side on all its integer units; another
// program on the same physical core takes some of those units from it.
uint64_t IntegerTicks() {
  uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8;
  const uint64_t step = 3;
  const uint64_t begin = __rdtsc();
  for (int round = 0; round < 250; ++round)
    asm volatile(
        "add %8, %0\n\tadd %8, %1\n\tadd %8, %2\n\tadd %8, %3\n\t"
        "add %8, %4\n\tadd %8, %5\n\tadd %8, %6\n\tadd %8, %7\n\t"
        "add %8, %0\n\tadd %8, %1\n\tadd %8, %2\n\tadd %8, %3\n\t"
        "add %8, %4\n\tadd %8, %5\n\tadd %8, %6\n\tadd %8, %7"
        : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f), "+r"(g), "+r"(h)
        : "r"(step));
  return __rdtsc() - begin;
}

// 4000 loads of words of two cache lines, each load independent: 250 rounds
// of 16. The core issues two or three loads per cycle; another program
// takes load ports and first-level cache bandwidth from it. The words are
// read once untimed, so that the batch before cannot have evicted them.
uint64_t LoadTicks() {
  alignas(64) static const uint64_t words[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const uint64_t* w = words;
  uint64_t a, b, c, d, e, f, g, h;
  asm volatile("mov 0(%0), %%rax\n\tmov 64(%0), %%rax" : : "r"(w) : "rax", "memory");
  const uint64_t begin = __rdtsc();
  for (int round = 0; round < 250; ++round)
    asm volatile(
        "mov 0(%8), %0\n\tmov 8(%8), %1\n\tmov 16(%8), %2\n\tmov 24(%8), %3\n\t"
        "mov 32(%8), %4\n\tmov 40(%8), %5\n\tmov 48(%8), %6\n\tmov 56(%8), %7\n\t"
        "mov 64(%8), %0\n\tmov 72(%8), %1\n\tmov 80(%8), %2\n\tmov 88(%8), %3\n\t"
        "mov 96(%8), %4\n\tmov 104(%8), %5\n\tmov 112(%8), %6\n\tmov 120(%8), %7"
        : "=&r"(a), "=&r"(b), "=&r"(c), "=&r"(d), "=&r"(e), "=&r"(f), "=&r"(g), "=&r"(h)
        : "r"(w)
        : "memory");
  return __rdtsc() - begin;
}

// 4000 vector additions (paddq) in eight independent chains: 250 rounds of
// 16. They run on the vector units, which the integer probe does not use and
// the SIMD searches do; another program's vector code takes them.
uint64_t VectorTicks() {
  const uint64_t begin = __rdtsc();
  for (int round = 0; round < 250; ++round)
    asm volatile(
        "paddq %%xmm8, %%xmm0\n\tpaddq %%xmm8, %%xmm1\n\tpaddq %%xmm8, %%xmm2\n\tpaddq %%xmm8, %%xmm3\n\t"
        "paddq %%xmm8, %%xmm4\n\tpaddq %%xmm8, %%xmm5\n\tpaddq %%xmm8, %%xmm6\n\tpaddq %%xmm8, %%xmm7\n\t"
        "paddq %%xmm8, %%xmm0\n\tpaddq %%xmm8, %%xmm1\n\tpaddq %%xmm8, %%xmm2\n\tpaddq %%xmm8, %%xmm3\n\t"
        "paddq %%xmm8, %%xmm4\n\tpaddq %%xmm8, %%xmm5\n\tpaddq %%xmm8, %%xmm6\n\tpaddq %%xmm8, %%xmm7"
        :
        :
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8");
  return __rdtsc() - begin;
}

double Ratio(const Probe& p, std::size_t unit) {
  return static_cast<double>(p.throughput[unit]) / static_cast<double>(std::max<uint64_t>(p.latency, 1));
}

}  // namespace

void ProbeGate::Calibrate() {
  for (int i = 0; i < 5000; ++i) Learn(Measure());
}

Probe ProbeGate::Measure() {
  Probe p;
  p.latency = LatencyTicks();
  p.throughput = {IntegerTicks(), LoadTicks(), VectorTicks()};
  return p;
}

Probe ProbeGate::Take() {
  const Probe p = Measure();
  Consider(p, __rdtsc());
  return p;
}

void ProbeGate::Consider(const Probe& p, uint64_t now) {
  // One probe per LearnEvery ticks at most: while waiting for an unshared
  // core the gate probes without pause, and those probes would make the
  // shared core look usual.
  if (now - learnedAt_ >= LearnEvery) {
    learnedAt_ = now;
    Learn(p);
  }
}

void ProbeGate::Learn(const Probe& p) {
  // The undisturbed figures are the lower tenths of all probes so far: a
  // low share, since the core may be shared for seconds, at the start of the
  // run too; not the least, since a latency probe now and then runs long
  // while the others do not, which gives ratios far below the undisturbed
  // ones.
  const auto count = [](Counts& bins, double value) {
    ++bins[std::min<std::size_t>(static_cast<std::size_t>(value), Bins - 1)];
  };
  for (std::size_t unit = 0; unit < Units; ++unit) count(ratios_[unit], Ratio(p, unit) * RatioBins);
  count(latencies_, static_cast<double>(p.latency) / LatencyBin);
  if (++learned_ % Group != 0) return;
  const auto lowerTenth = [this](const Counts& bins) {
    uint64_t below = 0;
    std::size_t bin = 0;
    while (bin + 1 < Bins && (below += bins[bin]) * 10 < learned_) ++bin;
    return static_cast<double>(bin) + 0.5;
  };
  for (std::size_t unit = 0; unit < Units; ++unit) ratio_[unit] = lowerTenth(ratios_[unit]) / RatioBins;
  latency_ = lowerTenth(latencies_) * LatencyBin;
}

bool ProbeGate::Shared(const Probe& p) const {
  // A latency probe far over the fastest clock's was interrupted: its ratios
  // say nothing.
  if (static_cast<double>(p.latency) > latency_ * (1 + Interrupted)) return true;
  int slowed = 0;
  for (std::size_t unit = 0; unit < Units; ++unit)
    if (Ratio(p, unit) > ratio_[unit] * (1 + SharedMargin)) ++slowed;
  return slowed >= 2;
}

bool ProbeGate::Settled(const Probe& before, const Probe& after) const {
  if (Shared(before) || Shared(after)) return false;
  const auto [low, high] = std::minmax(before.latency, after.latency);
  return static_cast<double>(high) <= static_cast<double>(low) * (1 + ClockDrift);
}

bool ProbeGate::WaitUntilUnshared(uint64_t budgetTicks, Probe& last) {
  const uint64_t begin = __rdtsc();
  do {
    last = Take();
    if (!Shared(last)) return true;
  } while (__rdtsc() - begin < budgetTicks);
  return false;
}

double ProbeGate::CyclesPerTick(const Probe& before, const Probe& after) {
  return 2 * LatencyCycles / static_cast<double>(before.latency + after.latency);
}

double ProbeGate::ClockDuring(const Probe& before, const Probe& after) const {
  const auto [low, high] = std::minmax(before.latency, after.latency);
  if (static_cast<double>(low) > latency_ * (1 + Interrupted)) return FullClock();
  if (static_cast<double>(high) > static_cast<double>(low) * (1 + ClockDrift))
    return LatencyCycles / static_cast<double>(low);
  return CyclesPerTick(before, after);
}

}  // namespace probes
