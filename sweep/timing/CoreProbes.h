// The core's clock, and whether the core is running undisturbed, read from
// short probes of known cost.
//
// On a shared or virtual machine the time-stamp counter keeps its rate while
// the core's clock does not: when the host is busy the clock drops by 5% to
// 15% for seconds at a time, and every figure counted in ticks grows with it.
// And now and then the host gives the other half of the same physical core to
// another program, which takes the execution units: throughput-bound code
// then runs up to twice as slow, for a few hundred microseconds or for much
// longer.
//
// - The latency probe is a chain of dependent additions, one per cycle on
//   any x86-64 core whatever shares it: its ticks give the clock, cycles per
//   tick.
// - Three throughput probes, each as many independent operations of one kind
//   (integer additions, loads from the first-level cache, vector additions)
//   as the core can start per cycle: each over the latency probe's ticks is
//   a ratio that the clock does not change and that another program raises
//   when it takes units of that kind on the same physical core. The core
//   counts as shared when two kinds or more are slowed: a program that
//   competes for the core slows every kind at once, while one kind alone
//   slowed (loads held up by another program's memory traffic, say) leaves
//   the searches' batches as fast as between undisturbed probes.
//
// The sweep takes a probe between timed batches, converts each batch's ticks
// to cycles at the clock of the probes around it, and times a batch again
// when a shared-core probe or a clock change brackets it (Repetition.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace probes {

// The cycles of the latency probe: its count of dependent additions.
constexpr double LatencyCycles = 4000;

// The throughput probes: integer additions, loads, vector additions.
constexpr std::size_t Units = 3;

struct Probe {
  uint64_t latency = 0;                      // ticks of LatencyCycles dependent additions
  std::array<uint64_t, Units> throughput{};  // ticks of 4000 independent operations of each kind
};

class ProbeGate {
 public:
  // A throughput probe over the latency probe this share above its
  // undisturbed ratio: slowed. Two kinds slowed: shared.
  static constexpr double SharedMargin = 0.10;
  // The clocks of the two probes around a batch this far apart: the clock
  // changed during the batch, or a probe was interrupted.
  static constexpr double ClockDrift = 0.05;
  // A latency probe this share above the undisturbed one was interrupted
  // (the clock does not drop that far).
  static constexpr double Interrupted = 0.25;
  static constexpr int Group = 64;
  static constexpr uint64_t LearnEvery = 500000;

  // Takes many probes (about 20 ms), so that the undisturbed figures are
  // known before the first batch.
  void Calibrate();
  // Takes one probe and considers it at the time-stamp counter's reading.
  Probe Take();
  // Learns from probe `p`, taken at tick `now`, unless it learned from one
  // less than LearnEvery ticks before (so that what it learns is the core's
  // state over time, not over probes).
  void Consider(const Probe& p, uint64_t now);
  // Takes one probe and learns nothing (about 2 µs).
  static Probe Measure();
  // Learns the undisturbed ratios and latency from a probe: each is the
  // lower tenth of the probes so far, reckoned anew every Group probes.
  void Learn(const Probe& p);
  // Whether the core was shared during the probe, or the probe interrupted.
  bool Shared(const Probe& p) const;
  // Whether a batch between probes `before` and `after` ran on an unshared
  // core at one clock.
  bool Settled(const Probe& before, const Probe& after) const;
  // Probes until the core is unshared or `budgetTicks` have passed; the last
  // probe in `last`. True when unshared.
  bool WaitUntilUnshared(uint64_t budgetTicks, Probe& last);
  // Cycles per tick during a batch between `before` and `after`.
  static double CyclesPerTick(const Probe& before, const Probe& after);
  // The same, for any batch, settled or kept disturbed: where the two probes
  // disagree, the shorter one's clock (an interruption only lengthens a
  // probe, and a clock read too low would make the batch look fast), and the
  // full clock where both were interrupted.
  double ClockDuring(const Probe& before, const Probe& after) const;
  // Cycles per tick at the undisturbed clock: the fastest a tenth of the
  // probes so far ran at.
  double FullClock() const { return LatencyCycles / latency_; }
  // How many probes it has learned from.
  uint64_t Learned() const { return learned_; }

 private:
  std::array<double, Units> ratio_{1e9, 1e9, 1e9};  // the undisturbed throughput over latency
  double latency_ = 1e9;                            // the undisturbed latency probe, in ticks
  // Counts of the probes so far, by ratio (in steps of 1/RatioBins) and by
  // latency (in steps of LatencyBin ticks).
  static constexpr std::size_t Bins = 4096;
  static constexpr double RatioBins = 2048, LatencyBin = 4;
  using Counts = std::array<uint32_t, Bins>;
  std::array<Counts, Units> ratios_{};
  Counts latencies_{};
  uint64_t learned_ = 0;
  uint64_t learnedAt_ = 0;  // the tick of the last probe learned
};

}  // namespace probes
