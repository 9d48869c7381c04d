#pragma once
// The processor's serialising instruction and time-stamp counter, inline so
// that they cost the same wherever a timed block uses them.
#include <cpuid.h>
#include <x86intrin.h>

#include <cstdint>

// CPUID leaf 0: waits until every earlier instruction has completed.
// <cpuid.h>'s asm is not volatile under every compiler (clang merges repeated
// CPUIDs with the same leaf), so the leaf is passed through an opaque register
// first, and the empty asm after it consumes the outputs so that no CPUID is
// dropped; it is also a compiler barrier for memory.
[[gnu::always_inline]] inline void SerializeExecution() {
  unsigned leaf = 0, a = 0, b = 0, c = 0, d = 0;
  asm volatile("" : "+r"(leaf));
  __cpuid(leaf, a, b, c, d);
  asm volatile("" : : "r"(a), "r"(b), "r"(c), "r"(d) : "memory");
}

// RDTSC: the 64-bit time-stamp counter.
[[gnu::always_inline]] inline uint64_t ReadTimeStamp() {
  uint64_t stamp = __rdtsc();
  asm volatile("" : : : "memory");
  return stamp;
}
