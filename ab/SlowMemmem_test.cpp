// A stand-in for the C library's memmem that ab_test.py (and a person
// checking the race by hand) preloads into a side of a race (LD_PRELOAD) to
// plant a known slowdown in one contender. Each call times the C library's
// search with the time-stamp counter, then spins for AB_SLOW_PERCENT per cent
// (0 to 100, default 5) of what the call cost through the stand-in, so that
// every call, short or long, found at once or absent, costs that share more.
// Preload it with 0 into the other side: both sides then pay the stand-in's
// own timing, and one side's calls cost exactly the share more than the
// other's. The answer is always the C library's.
//
// The spin is a chain of dependent additions counted in steps, not a wait on
// the counter: a read of the counter costs tens of cycles, more than the share
// of a short call, while a step costs one. Steps per tick are measured once,
// at the first call.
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

// Steps per 1024 ticks: the least time of a few long spins, so that a spin
// interrupted once does not make the later spins short.
std::uint64_t StepsPer1024Ticks() {
  constexpr std::uint64_t kSteps = 1 << 20;
  std::uint64_t least = ~std::uint64_t{0};
  for (int trial = 0; trial < 5; ++trial) {
    const std::uint64_t start = __rdtsc();
    Spin(kSteps);
    const std::uint64_t took = __rdtsc() - start;
    least = took < least ? took : least;
  }
  return least > 0 ? kSteps * 1024 / least : 1024;
}

// The least cost of the stand-in's two reads of the counter with nothing
// between: what a call costs through the stand-in beyond its own measure.
std::uint64_t TimingCost() {
  std::uint64_t least = ~std::uint64_t{0};
  for (int trial = 0; trial < 64; ++trial) {
    const std::uint64_t start = __rdtsc();
    const std::uint64_t took = __rdtsc() - start;
    least = took < least ? took : least;
  }
  return least;
}
}  // namespace

extern "C" void* memmem(const void* text, std::size_t textLength, const void* needle,
                        std::size_t needleLength) noexcept {
  static const auto real = reinterpret_cast<Memmem>(dlsym(RTLD_NEXT, "memmem"));
  static const std::uint64_t percent = Percent();
  static const std::uint64_t stepsPer1024 = StepsPer1024Ticks();
  static const std::uint64_t timing = TimingCost();
  const std::uint64_t start = __rdtsc();
  void* found = real(text, textLength, needle, needleLength);
  const std::uint64_t took = __rdtsc() - start;
  // The share of the whole call through the stand-in: the search, and the
  // counter reads both sides pay.
  Spin((took + timing) * percent * stepsPer1024 / (100 * 1024));
  return found;
}
