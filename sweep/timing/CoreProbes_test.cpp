// The gate's judgement on probes of known ticks: what it learns as
// undisturbed, and which batches it lets through.
#include "sweep/timing/CoreProbes.h"

#include <gtest/gtest.h>

namespace {

using probes::Probe;
using probes::ProbeGate;

// An undisturbed core at about 3.3 GHz: 4000 dependent additions in 3000
// ticks; 4000 independent integer additions in 850, loads in 1050, vector
// additions in 780.
constexpr Probe Undisturbed{3000, {850, 1050, 780}};

// The same core with the clock `slower` times slower and the throughput
// probes `shared` times slower besides.
Probe Scaled(double slower, double integer = 1, double loads = 1, double vector = 1) {
  const auto ticks = [&](uint64_t base, double factor) { return static_cast<uint64_t>(base * slower * factor); };
  return {ticks(Undisturbed.latency, 1),
          {ticks(Undisturbed.throughput[0], integer), ticks(Undisturbed.throughput[1], loads),
           ticks(Undisturbed.throughput[2], vector)}};
}

// Learns `groups` times ProbeGate::Group probes `p`.
void LearnGroups(ProbeGate& gate, const Probe& p, int groups = 1) {
  for (int i = 0; i < groups * ProbeGate::Group; ++i) gate.Learn(p);
}

TEST(ProbeGate, JudgesProbesAgainstTheUndisturbedRatios) {
  ProbeGate gate;
  LearnGroups(gate, Undisturbed);
  struct {
    Probe probe;
    bool shared;
    const char* what;
  } const cases[] = {
      {Undisturbed, false, "the undisturbed probe"},
      {Scaled(1.15), false, "a clock 15% slower: every probe slower alike"},
      {Scaled(1, 1.09, 1.09, 1.09), false, "every kind 9% slower"},
      {Scaled(1, 1.11, 1.11), true, "integer additions and loads 11% slower"},
      {Scaled(1, 2, 2, 2), true, "every kind halved: the core is shared"},
      {Scaled(1, 1, 1.5, 1.5), true, "loads and vector additions a third slower"},
      {Scaled(1, 2), false, "integer additions alone slowed"},
      {Scaled(1, 1, 1.5), false, "loads alone slowed: memory traffic, not the core"},
      {Scaled(1, 1, 1, 1.5), false, "vector additions alone slowed"},
      {Scaled(1.15, 1, 1.2, 1.2), true, "a slower clock does not hide shared units"},
      {{3800, {1076, 1330, 988}}, true, "a latency probe 27% long: interrupted"},
  };
  for (const auto& c : cases) EXPECT_EQ(gate.Shared(c.probe), c.shared) << c.what;
}

TEST(ProbeGate, LearnsTheLowerTenthOfItsProbes) {
  ProbeGate gate;
  // A run that starts on a shared core: its ratios are taken as undisturbed
  // until undisturbed probes make a tenth of all.
  const Probe shared = Scaled(1, 1.8, 1.6, 1.7);
  LearnGroups(gate, shared, 3);
  EXPECT_FALSE(gate.Shared(shared));
  LearnGroups(gate, Undisturbed);
  EXPECT_TRUE(gate.Shared(shared));
  EXPECT_FALSE(gate.Shared(Undisturbed));

  // Latency probes that ran long, a few in a hundred, teach nothing:
  // otherwise every later probe would look shared.
  for (int i = 0; i < ProbeGate::Group; ++i)
    gate.Learn(i % 3 == 0 ? Probe{30000, Undisturbed.throughput} : Undisturbed);
  EXPECT_FALSE(gate.Shared(Undisturbed));
  // Nor does a stretch of shared probes.
  LearnGroups(gate, shared, 2);
  EXPECT_FALSE(gate.Shared(Undisturbed));
  EXPECT_TRUE(gate.Shared(shared));
}

TEST(ProbeGate, TheLowerTenthIsTheTenthOfTheProbesFromTheFastest) {
  // Five groups of probes (320), the fast ones first. With exactly a tenth of
  // them fast (32), the lower tenth is the fast probes' latency; with one
  // fewer, the slow ones'. Latencies are counted in 4-tick bins, read at
  // their middle.
  struct {
    int fast;
    double latency;
  } const cases[] = {{32, 3002}, {31, 3402}};
  for (const auto& c : cases) {
    ProbeGate gate;
    for (int i = 0; i < 5 * ProbeGate::Group; ++i)
      gate.Learn(i < c.fast ? Undisturbed : Probe{3400, Undisturbed.throughput});
    EXPECT_DOUBLE_EQ(gate.FullClock(), 4000.0 / c.latency) << c.fast << " fast probes of 320";
  }
}

TEST(ProbeGate, SettledOnlyBetweenUnsharedProbesAtOneClock) {
  ProbeGate gate;
  LearnGroups(gate, Undisturbed);
  struct {
    Probe before, after;
    bool settled;
    const char* what;
  } const cases[] = {
      {Undisturbed, Undisturbed, true, "one clock, unshared"},
      {Undisturbed, Scaled(1.047), true, "the clock 4.7% slower at the end: within the margin"},
      {Scaled(1.047), Undisturbed, true, "the clock 4.7% faster at the end: within the margin"},
      {Undisturbed, Scaled(1.053), false, "the clock fell by 5.3% during the batch"},
      {Scaled(1.053), Undisturbed, false, "the clock rose by 5.3% during the batch"},
      {Scaled(1.1), Scaled(1.1), true, "a slower clock throughout"},
      {Scaled(1, 2, 2), Undisturbed, false, "shared at the start"},
      {Undisturbed, Scaled(1, 2, 2), false, "shared at the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(gate.Settled(c.before, c.after), c.settled) << c.what;
}

TEST(ProbeGate, LearnsOneProbePerStretchOfTicks) {
  // Probes taken back to back while waiting for an unshared core are learnt
  // once per LearnEvery ticks: otherwise a long wait on a shared core would
  // teach the gate that sharing is usual.
  ProbeGate gate;
  const uint64_t start = 10 * ProbeGate::LearnEvery;
  struct {
    uint64_t at;
    uint64_t learned;
    const char* what;
  } const steps[] = {
      {start, 1, "the first probe"},
      {start + 1000, 1, "a probe right after it"},
      {start + ProbeGate::LearnEvery - 1, 1, "one tick short of the stretch"},
      {start + ProbeGate::LearnEvery, 2, "a stretch later"},
      {start + ProbeGate::LearnEvery + 10, 2, "right after that"},
      {start + 3 * ProbeGate::LearnEvery, 3, "two stretches later"},
  };
  for (const auto& step : steps) {
    gate.Consider(Undisturbed, step.at);
    EXPECT_EQ(gate.Learned(), step.learned) << step.what;
  }

  // A wait of many back-to-back shared probes leaves the undisturbed ratios
  // as they were.
  ProbeGate waiting;
  LearnGroups(waiting, Undisturbed);
  const Probe shared = Scaled(1, 1.8, 1.6, 1.7);
  for (uint64_t i = 0; i < 20 * ProbeGate::Group; ++i) waiting.Consider(shared, start + i * 3000);
  EXPECT_TRUE(waiting.Shared(shared));
}

TEST(ProbeGate, CyclesPerTickFromTheLatencyProbesAround) {
  EXPECT_DOUBLE_EQ(ProbeGate::CyclesPerTick({4000, {}}, {4000, {}}), 1.0);
  EXPECT_DOUBLE_EQ(ProbeGate::CyclesPerTick({3000, {}}, {3400, {}}), 4000.0 / 3200.0);
  // An odd sum of ticks: the mean lies between two ticks.
  EXPECT_DOUBLE_EQ(ProbeGate::CyclesPerTick({3000, {}}, {3001, {}}), 8000.0 / 6001.0);

  // A kept batch is never converted at a clock that an interrupted probe
  // put too low (which would make it the repetition's fastest batch).
  ProbeGate gate;
  LearnGroups(gate, Undisturbed);
  EXPECT_DOUBLE_EQ(gate.FullClock(), 4000.0 / 3002.0);  // the middle of its 4-tick bin
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Undisturbed, Scaled(1.04)), ProbeGate::CyclesPerTick(Undisturbed, Scaled(1.04)));
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Scaled(1, 2), Undisturbed), 4000.0 / 3000.0);  // shared: the clock still holds
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Undisturbed, Scaled(1.2)), 4000.0 / 3000.0);
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Scaled(3), Undisturbed), 4000.0 / 3000.0);
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Scaled(1.3), Scaled(1.4)), gate.FullClock());
}

}  // namespace
