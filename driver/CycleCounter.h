#pragma once
// The cycle counter: how many time-stamp ticks one iteration of a loop body
// costs, net of the loop's own counting.
//
// A block first times an empty reference loop of N iterations, then the real
// loop of N iterations, and divides the difference by N. Both intervals are
// framed alike: CPUID and a stamp, the counter set, CPUID, the loop, CPUID and
// a stamp; so the subtraction removes the framing and the counting, and what
// is left is the body. Everything is inline, so every timed loop carries its
// own copy of the block and the framing is the same code on both sides.
//
// The loops count down LoopCounter in memory with one `decl` per iteration,
// and the build aligns both loops to 16 bytes (-falign-loops=16 on the driver).
#include <cstdint>

#include "platform/priority.h"
#include "platform/timestamp.h"

// Cells shared by every block; blocks never overlap.
extern int32_t LoopCount;              // N of the block in progress: the divisor
extern volatile uint32_t LoopCounter;  // down-counter of both loops, always memory
extern int64_t CycleCount;             // net ticks, then the rounded quotient

// Nearest integer to count / n, ties to even; n must be at least 1. Exact
// integer arithmetic: |remainder| < n <= 2^31, so doubling it cannot overflow.
[[nodiscard]] constexpr int64_t RoundedQuotient(int64_t count, int32_t n) {
  int64_t quotient = count / n;  // truncates towards zero
  int64_t remainder = count % n;
  int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
  if (twice > n || (twice == n && (quotient & 1) != 0)) quotient += count < 0 ? -1 : 1;
  return quotient;
}

// One read-modify-write decrement of LoopCounter; true while it is not 0.
// The flag output turns into the `jne` of the loop, so the loop is exactly
// `decl LoopCounter; jne top` after the body.
[[gnu::always_inline]] inline bool CountDown() {
  bool more;
  asm volatile("decl %0" : "+m"(LoopCounter), "=@ccnz"(more));
  return more;
}

// What CycleCounterBegin hands to CycleCounterEnd: private to the block.
struct CycleCounterStamps {
  uint64_t overhead;  // ticks of the reference loop and its framing
  uint64_t start;     // stamp taken before the timed loop
};

// Raises the priority, times the reference loop, and returns just before the
// timed loop's first iteration. n is at least 1: the loops test after counting.
[[gnu::always_inline]] inline CycleCounterStamps CycleCounterBegin(int32_t n) {
  LoopCount = n;
  SetHighPriority();
  SerializeExecution();
  uint64_t t0 = ReadTimeStamp();
  LoopCounter = static_cast<uint32_t>(n);
  SerializeExecution();
  do {
  } while (CountDown());
  SerializeExecution();
  uint64_t overhead = ReadTimeStamp() - t0;
  // Settle the subtraction here, not inside the timed interval below.
  asm volatile("" : "+r"(overhead));
  SerializeExecution();
  uint64_t t2 = ReadTimeStamp();
  LoopCounter = static_cast<uint32_t>(n);
  SerializeExecution();
  return {overhead, t2};
}

// Right after the timed loop: the mean ticks per iteration, back at normal
// priority. A loop faster than the reference gives a negative mean; a quotient
// outside 32 bits keeps its low 32 bits.
[[gnu::always_inline]] inline int32_t CycleCounterEnd(CycleCounterStamps stamps) {
  SerializeExecution();
  uint64_t t3 = ReadTimeStamp();
  CycleCount = static_cast<int64_t>(t3 - stamps.start) - static_cast<int64_t>(stamps.overhead);
  SetNormalPriority();
  CycleCount = RoundedQuotient(CycleCount, LoopCount);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(CycleCount)));
}

// One timed block around `n` runs of body: the loop is body, then CountDown.
template <class Body>
[[gnu::always_inline]] inline int32_t TimeLoop(int32_t n, Body body) {
  CycleCounterStamps stamps = CycleCounterBegin(n);
  do {
    body();
  } while (CountDown());
  return CycleCounterEnd(stamps);
}
