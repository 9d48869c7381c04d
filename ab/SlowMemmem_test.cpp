// A stand-in for the C library's memmem that ab_test.py (and a person
// checking the race by hand) preloads into a side of a race (LD_PRELOAD) to
// plant a known slowdown in one contender. Each call times the C library's
// search with the time-stamp counter, then spins for AB_SLOW_PERCENT per cent
// (0 to 100, default 5) of what the call cost through the stand-in, so that
// every call, short or long, found at once or absent, costs that share more.
// Preload it with 0 into the other side: both sides then pay the stand-in's
// own cost, and one side's calls cost exactly the share more than the
// other's. The answer is always the C library's.
//
// The spin is a chain of dependent additions counted in steps, not a wait on
// the counter: a read of the counter costs tens of cycles, more than the share
// of a short call, while a step costs one. Fences before and after the call
// and after the spin keep the processor from running the spin beside the
// next call's work, where a short chain would cost nothing. Steps per tick,
// and what a call costs through the stand-in beyond the search, are measured
// once, at the first call.
#include <dlfcn.h>
#include <x86intrin.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
using Memmem = void* (*)(const void*, std::size_t, const void*, std::size_t);

std::uint64_t Percent() {
  const char* given = std::getenv("AB_SLOW_PERCENT");
  const long value = given != nullptr ? std::strtol(given, nullptr, 10) : 5;
  return value >= 0 && value <= 100 ? static_cast<std::uint64_t>(value) : 5;
}

// Runs `steps` dependent additions that the compiler cannot drop or merge.
void Spin(std::uint64_t steps) {
  std::uint64_t chain = 0;
  for (std::uint64_t i = 0; i < steps; ++i) {
    asm volatile("add $1, %0" : "+r"(chain));
  }
}

// A call through the stand-in: `search`, fenced and timed, then the spin of
// `share` (steps per 1024 ticks of the call and `overhead`, over 100).
void* Through(Memmem search, const void* text, std::size_t textLength, const void* needle, std::size_t needleLength,
              std::uint64_t share, std::uint64_t overhead) {
  _mm_lfence();
  const std::uint64_t start = __rdtsc();
  _mm_lfence();
  void* found = search(text, textLength, needle, needleLength);
  _mm_lfence();
  const std::uint64_t took = __rdtsc() - start;
  Spin((took + overhead) * share / (100 * 1024));
  _mm_lfence();
  return found;
}

void* Nothing(const void*, std::size_t, const void*, std::size_t) { return nullptr; }

// The least ticks of `runs` of `work` over a few trials, so that a trial
// interrupted once does not count.
template <typename Work>
std::uint64_t LeastTicks(int runs, Work work) {
  std::uint64_t least = ~std::uint64_t{0};
  for (int trial = 0; trial < 7; ++trial) {
    const std::uint64_t start = __rdtsc();
    for (int i = 0; i < runs; ++i) work();
    const std::uint64_t took = __rdtsc() - start;
    least = took < least ? took : least;
  }
  return least > 0 ? least : 1;
}

struct Calibration {
  std::uint64_t percent;
  std::uint64_t stepsPer1024Ticks;  // spin steps in 1024 ticks
  std::uint64_t overhead;           // ticks a call costs through the stand-in beyond its search
};

Calibration Calibrate() {
  Calibration c{Percent(), 0, 0};
  constexpr std::uint64_t kSteps = 1 << 20;
  c.stepsPer1024Ticks = kSteps * 1024 / LeastTicks(1, [] { Spin(kSteps); });
  constexpr int kCalls = 1024;
  c.overhead = LeastTicks(kCalls, [] { Through(Nothing, nullptr, 0, nullptr, 0, 0, 0); }) / kCalls;
  return c;
}
}  // namespace

extern "C" void* memmem(const void* text, std::size_t textLength, const void* needle,
                        std::size_t needleLength) noexcept {
  static const auto real = reinterpret_cast<Memmem>(dlsym(RTLD_NEXT, "memmem"));
  static const Calibration c = Calibrate();
  return Through(real, text, textLength, needle, needleLength, c.percent * c.stepsPer1024Ticks, c.overhead);
}
