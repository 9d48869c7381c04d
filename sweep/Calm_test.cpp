// The gate's judgement on probes of known ticks: what it learns as
// undisturbed, and which batches it lets through.
#include "sweep/Calm.h"

#include <gtest/gtest.h>

namespace {

using calm::Gate;
using calm::Probe;

// An undisturbed core at about 3.3 GHz: 4000 dependent additions in 3000
// ticks; 4000 independent integer additions in 850, loads in 1050, vector
// additions in 780.
constexpr Probe Calm{3000, {850, 1050, 780}};

// The same core with the clock `slower` times slower and the throughput
// probes `shared` times slower besides.
Probe Scaled(double slower, double integer = 1, double loads = 1, double vector = 1) {
  const auto ticks = [&](uint64_t base, double factor) { return static_cast<uint64_t>(base * slower * factor); };
  return {ticks(Calm.latency, 1),
          {ticks(Calm.throughput[0], integer), ticks(Calm.throughput[1], loads), ticks(Calm.throughput[2], vector)}};
}

// Learns `groups` times Gate::Group probes `p`.
void LearnGroups(Gate& gate, const Probe& p, int groups = 1) {
  for (int i = 0; i < groups * Gate::Group; ++i) gate.Learn(p);
}

TEST(CalmGate, JudgesProbesAgainstTheUndisturbedRatios) {
  Gate gate;
  LearnGroups(gate, Calm);
  struct {
    Probe probe;
    bool shared;
    const char* what;
  } const cases[] = {
      {Calm, false, "the undisturbed probe"},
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

TEST(CalmGate, LearnsTheLowerTenthOfItsProbes) {
  Gate gate;
  // A run that starts on a shared core: its ratios are taken as undisturbed
  // until calm probes make a tenth of all.
  const Probe shared = Scaled(1, 1.8, 1.6, 1.7);
  LearnGroups(gate, shared, 3);
  EXPECT_FALSE(gate.Shared(shared));
  LearnGroups(gate, Calm);
  EXPECT_TRUE(gate.Shared(shared));
  EXPECT_FALSE(gate.Shared(Calm));

  // Latency probes that ran long, a few in a hundred, teach nothing:
  // otherwise every later probe would look shared.
  for (int i = 0; i < Gate::Group; ++i) gate.Learn(i % 3 == 0 ? Probe{30000, Calm.throughput} : Calm);
  EXPECT_FALSE(gate.Shared(Calm));
  // Nor does a stretch of shared probes.
  LearnGroups(gate, shared, 2);
  EXPECT_FALSE(gate.Shared(Calm));
  EXPECT_TRUE(gate.Shared(shared));
}

TEST(CalmGate, SettledOnlyBetweenUnsharedProbesAtOneClock) {
  Gate gate;
  LearnGroups(gate, Calm);
  EXPECT_TRUE(gate.Settled(Calm, Calm));
  EXPECT_TRUE(gate.Settled(Calm, Scaled(1.047)));   // the clock 4.7% slower at the end
  EXPECT_FALSE(gate.Settled(Calm, Scaled(1.053)));  // 5.3%: it changed during the batch
  EXPECT_FALSE(gate.Settled(Scaled(1, 2, 2), Calm));  // shared at the start
  EXPECT_FALSE(gate.Settled(Calm, Scaled(1, 2, 2)));  // shared at the end
}

TEST(CalmGate, CyclesPerTickFromTheLatencyProbesAround) {
  EXPECT_DOUBLE_EQ(Gate::CyclesPerTick({4000, {}}, {4000, {}}), 1.0);
  EXPECT_DOUBLE_EQ(Gate::CyclesPerTick({3000, {}}, {3400, {}}), 4000.0 / 3200.0);

  // A kept batch is never converted at a clock that an interrupted probe
  // put too low (which would make it the repetition's fastest batch).
  Gate gate;
  LearnGroups(gate, Calm);
  EXPECT_DOUBLE_EQ(gate.FullClock(), 4000.0 / 3002.0);  // the middle of its 4-tick bin
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Calm, Scaled(1.04)), Gate::CyclesPerTick(Calm, Scaled(1.04)));
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Scaled(1, 2), Calm), 4000.0 / 3000.0);  // shared: the clock still holds
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Calm, Scaled(1.2)), 4000.0 / 3000.0);
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Scaled(3), Calm), 4000.0 / 3000.0);
  EXPECT_DOUBLE_EQ(gate.ClockDuring(Scaled(1.3), Scaled(1.4)), gate.FullClock());
}

}  // namespace
