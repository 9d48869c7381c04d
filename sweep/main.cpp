// searchsweep: the search routines raced against the standard searches and
// production searchers (Hyperscan, PCRE2, RE2, Boost.Algorithm, where they
// are installed) on texts of 256 B to 64 MiB, under Google Benchmark, with a
// floor contender (strlen) that only reads the text.
//
// Every case is one contender on one text with one needle. Before a case is
// timed, the contender's result is checked against the offset that a plain
// reference search finds under the same byte rule (Reference.h), converted to
// the contender's own result convention; a wrong result is reported as an
// error and gives no figure. It is checked again after the timed loop. A case
// whose input the contender's contract cannot take is not registered; it is
// listed with its reason in the run's context instead. Searchers and patterns
// are built once per case, all of them before the first case is timed, and
// outside every timed loop.
//
// Figures per case: time per call and bytes per second (Google Benchmark's
// own, over the whole timed loop), and counters from the time-stamp counter:
// cycles/call and cycles/B (core cycles, at the clock that probes between the
// batches measured, Calm.h; past the caches, at the core's full clock) and
// ticks/call and ticks/B (time-stamp ticks). The
// timed loop runs in batches of about a quarter of a millisecond, each timed
// on its own; the counters are those of the repetition's lower-decile batch.
// With repetitions (by default taken in a random order across all cases, the
// process pinned to one processor at a time), the aggregates include the
// median and the coefficient of variation; a case whose cycles/call varies by
// more than 5% gets "NOISY" in its aggregates' label.
//
// The "plan/" cases repeat the benchmark's own calls on its own text, so that
// their ticks/call can be put beside searchbench's averages.
#include <benchmark/benchmark.h>
#include <regex.h>
#include <unistd.h>
#include <x86intrin.h>

#include <sched.h>
#include <sys/personality.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "driver/BenchText.h"
#include "sweep/Calm.h"
#include "sweep/Contenders.h"
#ifdef SWEEP_WITH_HYPERSCAN
#include "sweep/HyperscanContender.h"
#endif
#ifdef SWEEP_WITH_PCRE2
#include "sweep/Pcre2Contender.h"
#endif
#ifdef SWEEP_WITH_RE2
#include "sweep/Re2Contender.h"
#endif
#ifdef SWEEP_WITH_BOOST
#include "sweep/BoostContenders.h"
#endif
#include "sweep/Inputs.h"
#include "sweep/Reference.h"

namespace {

using namespace contender;

// ---- One timed case ------------------------------------------------------------

// The reference's answer for a text, a needle and a byte rule, computed once:
// many contenders share a text and a needle, and the plain search over the
// largest texts takes a noticeable fraction of a second.
int64_t ReferenceOffset(const Case& c, Match rule) {
  static std::map<std::tuple<const char*, int32_t, std::string, Match>, int64_t> known;
  const std::string_view needle(c.needle, static_cast<std::size_t>(c.needleLength));
  const auto key = std::make_tuple(c.text, c.length, std::string(needle), rule);
  auto found = known.find(key);
  if (found == known.end())
    found = known.emplace(key, FirstOccurrence(std::string_view(c.text, static_cast<std::size_t>(c.length)),
                                               needle, rule))
                .first;
  return found->second;
}

// What a case keeps between Google Benchmark's calls of it (one per
// repetition, and the first repetition's calibration runs): the expected
// answer and the prepared contender (searcher built, pattern compiled), made
// before the run's first case is timed (PrepareCase). So a contender is
// prepared once per case, outside every timed loop.
template <class Contender>
struct CaseState {
  using Call = decltype(Contender::Prepare(std::declval<const Case&>()));
  bool ready = false;
  int64_t offset = -1;
  int64_t expected = 0;
  std::optional<Call> call;
  std::string failure;        // why it could not be prepared
  int64_t batch = 0;          // calls per timed batch, set on the first run
};

// About a quarter of a millisecond of calls per timed batch (at a tick rate
// of 2 to 3 GHz): a repetition of 10 ms has some 40 batches.
constexpr double BatchTicks = 600000;
constexpr int64_t MaxBatch = int64_t{1} << 20;
// The settled batches a repetition's figure wants (a repetition of 12 ms has
// some 48 batches): with a dozen, the lower decile is the second fastest of
// them, and a core shared for three quarters of a repetition costs nothing.
constexpr std::size_t SettledWanted = 12;
// The most a repetition spends waiting for an unshared core and retaking
// batches (about 2 s: the core can be shared for seconds, and the repetition
// had better wait it out), and the most the whole run spends so (about 45 s,
// so that the sweep ends within four minutes when it is shared for good).
constexpr uint64_t RetakeBudget = 8000 * static_cast<uint64_t>(BatchTicks);
constexpr uint64_t RunRetakeBudget = 180000 * static_cast<uint64_t>(BatchTicks);

// The probes that give the clock and tell an unshared core from a shared one
// (Calm.h), calibrated in main once the process is pinned, and the run's
// count of batches.
calm::Gate CoreGate;
struct BatchCount {
  int64_t total = 0, retaken = 0, leftOut = 0, unsettled = 0;
  uint64_t retakeTicks = 0;
};
BatchCount Batches;

// The processors the run may move to when its core stays shared (empty when
// it stays where it is), the one it is on, and how often it moved.
struct Processors {
  std::vector<int> usable;
  std::size_t current = 0;
  int64_t moves = 0;
};
Processors Cores;

// Waiting this long on a shared core, the run moves on to the next usable
// processor (about 2 ms): another processor's core may be unshared, and one
// stretch of sharing can outlast a repetition's whole retake budget.
constexpr uint64_t MoveAfter = 8 * static_cast<uint64_t>(BatchTicks);

void MoveToNextProcessor() {
  if (Cores.usable.size() < 2) return;
  Cores.current = (Cores.current + 1) % Cores.usable.size();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(Cores.usable[Cores.current], &one);
  if (sched_setaffinity(0, sizeof one, &one) == 0) ++Cores.moves;
}

// The value a tenth of `values` are below (reorders them).
double LowerDecile(std::vector<double>& values) {
  const auto decile = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 10);
  std::nth_element(values.begin(), decile, values.end());
  return *decile;
}

// Prepares a case: its expected answer, and its contender with one call made,
// so that what the contender builds on its first search (RE2's automaton
// states, for one) is built here too. main prepares every case the run
// selects before the first is timed, in the order they were registered: so
// every searcher, compiled pattern and JIT-compiled routine lies at the same
// address in every run, whatever order the repetitions are taken in (made on
// a case's first repetition, they lay wherever the cases run before it had
// left the heap, and PCRE2's JIT code ran up to a fifth faster in one
// process than in the next).
template <class Contender>
void PrepareCase(const Case& c, CaseState<Contender>& s) {
  if (s.ready) return;
  s.ready = true;
  s.offset = ReferenceOffset(c, Contender::Rule);
  s.expected = ExpectedResult(Contender::Convention, c, s.offset);
  try {
    s.call.emplace(Contender::Prepare(c));
  } catch (const std::exception& e) {
    s.failure = std::string("could not prepare: ") + e.what();
    return;
  }
  const int64_t first = (*s.call)(c.text);
  benchmark::DoNotOptimize(first);
}

template <class Contender>
void RunCase(benchmark::State& state, const Case& c, CaseState<Contender>& s) {
  PrepareCase(c, s);
  if (!s.call) {
    state.SkipWithError(s.failure.c_str());
    return;
  }
  const int64_t offset = s.offset;
  const int64_t expected = s.expected;
  auto& call = *s.call;

  const auto wrong = [&](const char* when, int64_t got) {
    const std::string message = std::string("wrong result ") + when + ": got " +
                                DescribeResult(Contender::Convention, c, got) + ", expected " +
                                DescribeResult(Contender::Convention, c, expected);
    state.SkipWithError(message.c_str());
  };

  // The check before timing is also each repetition's warm-up call, and on
  // a case's first run it gives the first estimate of a call's cost.
  const uint64_t checkBegin = __rdtsc();
  const int64_t first = call(c.text);
  const uint64_t checkTicks = __rdtsc() - checkBegin;
  if (first != expected) {
    wrong("before timing", first);
    return;
  }
  // Every run of the case times batches of the same number of calls (Google
  // Benchmark wants the same count of calls in every repetition), about
  // BatchTicks each, from the cheapest of a few calls on the case's first run.
  if (s.batch == 0) {
    uint64_t cheapest = checkTicks;
    for (int i = 0; i < 3 && cheapest < BatchTicks; ++i) {
      const uint64_t begin = __rdtsc();
      const int64_t again = call(c.text);
      benchmark::DoNotOptimize(again);
      cheapest = std::min<uint64_t>(cheapest, __rdtsc() - begin);
    }
    s.batch = std::clamp(static_cast<int64_t>(BatchTicks / std::max<double>(static_cast<double>(cheapest), 1.0)),
                         int64_t{1}, MaxBatch);
  }

  // The repetition runs in batches, timed one by one between two probes
  // (Calm.h), and converted to cycles at the clock the probes measured. Its
  // figure is that of the lower-decile batch among those the probes show
  // settled (a tenth of them are faster), so that an interrupt, which slows a
  // batch or two, does not move it, and a batch with the core shared with
  // another program, a probe interrupted or the clock changing counts not at
  // all. When fewer than SettledWanted batches (or all of a short
  // repetition's) were settled, more are timed after the loop, outside Google
  // Benchmark's timing, each once the core is unshared again, until the
  // repetition's retake budget is spent; the figure then comes from every
  // batch, and the disturbed ones count as kept disturbed.
  const int64_t batch = s.batch;
  const auto planned = static_cast<std::size_t>((state.max_iterations + batch - 1) / batch);
  const std::size_t wanted = std::min(planned, SettledWanted);
  // Every batch's ticks and cycles per call, and whether it was settled.
  struct Timed {
    double ticks, cycles;
    bool settled;
  };
  std::vector<Timed> timed;
  timed.reserve(4 * planned + wanted);  // with the extra batches below
  std::size_t settled = 0;
  int64_t last = first;
  const auto timeBatch = [&] {
    // Everything the loop reads is a local first: the barriers below tell
    // the compiler that memory may have changed, so whatever the loop reads
    // through this lambda's captures would be loaded again on every call.
    const int64_t calls = batch;
    const char* const bytes = c.text;
    auto& search = call;
    int64_t result = 0;
    const uint64_t begin = __rdtsc();
    for (int64_t i = 0; i < calls; ++i) {
      // The text pointer passes through an opaque register on every call,
      // so that no call can be treated as loop-invariant and hoisted.
      const char* text = bytes;
      benchmark::DoNotOptimize(text);
      result = search(text);
      benchmark::DoNotOptimize(result);
    }
    const uint64_t ticks = __rdtsc() - begin;
    last = result;
    return ticks;
  };
  const auto keep = [&](uint64_t ticks, const calm::Probe& before, const calm::Probe& after) {
    const double perCall = static_cast<double>(ticks) / static_cast<double>(batch);
    const bool steady = CoreGate.Settled(before, after);
    timed.push_back({perCall, perCall * CoreGate.ClockDuring(before, after), steady});
    settled += steady ? 1 : 0;
  };
  // Times one batch and probes after it; each batch's probe before it is the
  // one after the batch before.
  calm::Probe before = CoreGate.Take();
  const auto timeNext = [&] {
    const uint64_t ticks = timeBatch();
    const calm::Probe after = CoreGate.Take();
    keep(ticks, before, after);
    before = after;
  };
  while (state.KeepRunningBatch(batch)) timeNext();
  // Beyond the core's own caches a call reads its text from the shared L3
  // or, past the caches, from memory, whose pace every program on the
  // machine sets and which changes over longer stretches than a core's: such
  // a repetition times more batches after its loop, outside Google
  // Benchmark's timing, so that its lower decile draws on a longer stretch
  // (twice as long from the L3, four times from memory).
  const std::size_t extra = c.length > CachedSizeLimit ? 3 * planned : c.length > CoreCacheLimit ? planned : 0;
  for (std::size_t more = extra; more > 0; --more) timeNext();
  // What this repetition may still spend on batches beyond its own.
  const uint64_t left = Batches.retakeTicks < RunRetakeBudget ? RunRetakeBudget - Batches.retakeTicks : 0;
  const uint64_t budget = std::min(RetakeBudget, left);
  uint64_t retakeTicks = 0;
  int64_t retaken = 0;
  while (settled < wanted && retakeTicks < budget) {
    const uint64_t begin = __rdtsc();
    calm::Probe fresh;
    if (CoreGate.WaitUntilUnshared(std::min(MoveAfter, budget - retakeTicks), fresh)) {
      const uint64_t ticks = timeBatch();
      keep(ticks, fresh, CoreGate.Take());
      ++retaken;
    } else {
      MoveToNextProcessor();
    }
    retakeTicks += __rdtsc() - begin;
  }
  // With enough settled batches the disturbed ones are left out of the
  // figure; without, every batch counts, and the disturbed ones are kept.
  const bool enough = settled >= wanted;
  const auto disturbed = static_cast<int64_t>(timed.size() - settled);
  Batches.total += static_cast<int64_t>(timed.size());
  Batches.retaken += retaken;
  (enough ? Batches.leftOut : Batches.unsettled) += disturbed;
  Batches.retakeTicks += retakeTicks;

  if (last != expected) {
    wrong("while timed", last);
    return;
  }
  const auto lowerDecile = [&](double Timed::*unit) {
    std::vector<double> values;
    values.reserve(timed.size());
    for (const Timed& t : timed)
      if (t.settled || !enough) values.push_back(t.*unit);
    return LowerDecile(values);
  };
  const double ticksPerCall = lowerDecile(&Timed::ticks);
  // Past the caches the text streams from memory, whose pace the core's
  // clock does not set: there a batch's cycles at the clock of the moment
  // swing with the clock (by 5% to 15%) while its time does not, so the
  // figure is the time converted at the core's full clock.
  const double cycles =
      c.length > CachedSizeLimit ? ticksPerCall * CoreGate.FullClock() : lowerDecile(&Timed::cycles);
  state.counters["ticks/call"] = ticksPerCall;
  state.counters["ticks/B"] = ticksPerCall / c.length;
  state.counters["cycles/call"] = cycles;
  state.counters["cycles/B"] = cycles / c.length;

  state.SetBytesProcessed(state.iterations() * c.length);
  if constexpr (Contender::Convention == Result::TextLength)
    state.SetLabel("reads " + std::to_string(c.length) + " B");  // the floor finds nothing
  else
    state.SetLabel(offset < 0 ? "none" : "at " + std::to_string(offset));
}

// ---- Registration --------------------------------------------------------------

// An aggregate beside Google Benchmark's own (mean, median, stddev, cv): the
// least disturbed repetition.
double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Every registered case's preparation, in the order of registration (main
// runs those of the cases the run selects before timing any).
struct Preparation {
  std::string name;
  std::function<void()> prepare;
};
std::vector<Preparation> Preparations;

struct Skipped {
  std::string name;
  std::string reason;
};
std::vector<Skipped> SkippedCases;

// Needles live as long as the run: the registered cases point into them.
// Each has a 64-byte slot of its own in page-aligned blocks, so that a needle
// lies at the same place within its page in every run (heap addresses move
// from run to run).
const char* KeepNeedle(const std::string& needle) {
  constexpr std::size_t Slot = 64, Page = 4096;
  static std::vector<std::unique_ptr<char[]>> blocks;
  static std::size_t used = Page;
  if (needle.size() >= Slot) {
    std::fprintf(stderr, "searchsweep: needle of %zu bytes is too long\n", needle.size());
    std::abort();
  }
  if (used == Page) {
    blocks.push_back(std::make_unique<char[]>(2 * Page));
    used = 0;
  }
  char* block = blocks.back().get();
  block += (Page - reinterpret_cast<uintptr_t>(block) % Page) % Page;
  char* slot = block + used;
  used += Slot;
  std::memcpy(slot, needle.c_str(), needle.size() + 1);
  return slot;
}

template <class Contender>
void Register(const std::string& name, const Case& c) {
  if (const char* reason = Contender::Refusal(c)) {
    SkippedCases.push_back({name, reason});
    return;
  }
  auto state = std::make_shared<CaseState<Contender>>();
  Preparations.push_back({name, [c, state] { PrepareCase<Contender>(c, *state); }});
  benchmark::RegisterBenchmark(name.c_str(),
                               [c, state](benchmark::State& s) { RunCase<Contender>(s, c, *state); })
      ->ComputeStatistics("min", Minimum, benchmark::kTime);
}

// The largest text a contender is swept on (Contenders.h).
template <class Contender>
constexpr int32_t SizeLimit() {
  if constexpr (requires { Contender::SizeLimit; })
    return Contender::SizeLimit;
  else
    return std::numeric_limits<int32_t>::max();
}

std::string CaseName(std::string_view contender, Family family, std::string_view needle, int32_t size) {
  return std::string(contender) + "/" + std::string(FamilyName(family)) + "/" + std::string(needle) + "/" +
         std::to_string(size);
}

// One contender on every family, size and needle length (Inputs.h: the texts
// past the caches only in the found family, with the 5- and 42-byte needles).
// Case-folding contenders get the needle with a-z raised to A-Z ("uc"), so
// that every letter must be folded to match; on the smallest texts also as it
// occurs in the text ("lc"), which shows what folding costs them.
template <class Contender>
void RegisterSweep(bool folding) {
  for (Family family : Families)
    for (int32_t length : NeedleLengths)
      for (LetterCase letterCase : {LetterCase::AsIs, LetterCase::Upper}) {
        if (!folding && letterCase == LetterCase::Upper) continue;
        std::string needleName = "n";
        needleName += std::to_string(length);
        if (folding) needleName += letterCase == LetterCase::Upper ? "uc" : "lc";
        for (int32_t size : TextSizes) {
          if (!InSweep(family, size, length)) continue;
          if (folding && letterCase == LetterCase::AsIs && size > FoldingAsIsLimit) continue;
          if (size > SizeLimit<Contender>()) continue;
          const Text& text = CaseText(family, size, length);
          const char* needle = KeepNeedle(Needle(family, size, length, letterCase));
          Register<Contender>(CaseName(Contender::Name, family, needleName, size),
                              Case{text.bytes, text.length, needle, length});
        }
      }
}

template <class... Contenders>
void RegisterExact() {
  (RegisterSweep<Contenders>(false), ...);
}
template <class... Contenders>
void RegisterFolding() {
  (RegisterSweep<Contenders>(true), ...);
}

// The floor on every text size of every family, once per text ("any"
// needle: strlen searches for none).
void RegisterFloor() {
  for (Family family : Families)
    for (int32_t size : TextSizes) {
      if (!InSweep(family, size, 5)) continue;
      const Text& text = CaseText(family, size, 5);
      Register<FloorStrlen>(CaseName(FloorStrlen::Name, family, "any", size),
                            Case{text.bytes, text.length, KeepNeedle(""), 0});
    }
}

// The benchmark's own calls on its own text (SearchText, 16-byte aligned),
// with its own patterns and arguments.
template <class Contender>
void RegisterPlan(std::string_view name, const char* pattern) {
  const Case c{SearchText, static_cast<int32_t>(std::strlen(SearchText)), pattern,
               static_cast<int32_t>(std::strlen(pattern))};
  Register<Contender>("plan/" + std::string(name), c);
}

// A contender in the sweep, or on the benchmark's text ("wings", or "Wings"
// for the case-folding ones) under its own name.
template <class Contender>
void RegisterExactOne(bool plan) {
  if (plan)
    RegisterPlan<Contender>(Contender::Name, ShortPattern);
  else
    RegisterSweep<Contender>(false);
}
template <class Contender>
void RegisterFoldingOne(bool plan) {
  if (plan)
    RegisterPlan<Contender>(Contender::Name, ShortPatternCi);
  else
    RegisterSweep<Contender>(true);
}

// The contenders built or compiled once per case: the standard library's
// prebuilt searchers, and those of other libraries, each where CMake found
// its library (and defined SWEEP_WITH_...); exact ones first.
void RegisterProduction(bool plan) {
  RegisterExactOne<HorspoolPrebuilt>(plan);
  RegisterExactOne<BoyerMoorePrebuilt>(plan);
#ifdef SWEEP_WITH_HYPERSCAN
  RegisterExactOne<Hyperscan>(plan);
#endif
#ifdef SWEEP_WITH_PCRE2
  RegisterExactOne<Pcre2Jit>(plan);
#endif
#ifdef SWEEP_WITH_RE2
  RegisterExactOne<Re2>(plan);
#endif
#ifdef SWEEP_WITH_BOOST
  RegisterExactOne<BoostBoyerMoore>(plan);
  RegisterExactOne<BoostHorspool>(plan);
  RegisterExactOne<BoostKnuthMorrisPratt>(plan);
#endif
#ifdef SWEEP_WITH_HYPERSCAN
  RegisterFoldingOne<HyperscanCaseless>(plan);
#endif
#ifdef SWEEP_WITH_PCRE2
  RegisterFoldingOne<Pcre2JitCaseless>(plan);
#endif
#ifdef SWEEP_WITH_RE2
  RegisterFoldingOne<Re2Caseless>(plan);
#endif
}

void RegisterAll() {
  RegisterPlan<FloorStrlen>("floor_strlen", ShortPattern);
  RegisterPlan<Strstr>("crt_strstr", ShortPattern);
  RegisterPlan<Finstr>("finstr", ShortPattern);
  RegisterPlan<InstrQXSearch>("InstrQX", ShortPattern);
  RegisterPlan<InStringVSearch>("InStringV", ShortPattern);
  RegisterPlan<InstrCiFolded>("InstrCi_1s", ShortPatternCi);
  RegisterPlan<InstrCiFirstFolded>("InstrCi_2s", ShortPatternCi);
  RegisterPlan<InstrCiFolded>("InstrCi_1L", LongPatternCi);
  RegisterPlan<InstrCiFirstFolded>("InstrCi_2L", LongPatternCi);
  RegisterPlan<BoyerMooreSearch>("BoyerMoore_s", ShortPattern);
  RegisterPlan<BoyerMooreSearch>("BoyerMoore_L", LongPattern);
  RegisterPlan<BMKestrumSearch>("BMKestrum", ShortPattern);
  RegisterPlan<BMiKestrumSearch>("BMiKestrum_S", ShortPatternCi);
  RegisterPlan<BMiKestrumSearch>("BMiKestrum_L", LongPatternCi);
  RegisterPlan<IstringSearch>("istring", ShortPattern);
  RegisterPlan<Strcasestr>("StrStrI", ShortPatternCi);
  RegisterExactOne<Memmem>(true);
  RegisterExactOne<StringViewFind>(true);
  RegisterProduction(true);

  RegisterFloor();
  RegisterExact<Strstr, Memmem, StringViewFind, HorspoolPerCall, Finstr, InstrQXSearch, InStringVSearch,
                IstringSearch, InstrCiExact, BoyerMooreSearch, BMKestrumSearch>();
  RegisterFolding<Strcasestr, InstrCiFolded, BMiKestrumSearch>();
  RegisterProduction(false);
}

// ---- Reporting -----------------------------------------------------------------

constexpr double NoisyVariation = 0.05;

// A reporter that marks noisy cases and counts wrong results on their way to
// the reporter it extends. Google Benchmark hands over a case's aggregates in
// one batch, the "cv" aggregate among them: its counters hold the
// coefficients of variation as fractions. A case is noisy when its
// cycles/call (each repetition's lower-decile batch) varies by more than 5%
// over the repetitions; the time column, every call of the repetition with
// whatever disturbed it, is not judged.
template <class Base>
class SweepReporter : public Base {
 public:
  using Base::Base;
  using Run = benchmark::BenchmarkReporter::Run;

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> marked = runs;
    double variation = -1;
    for (const Run& run : marked) {
      if (run.error_occurred) ++errors_;
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "cv") continue;
      const auto cycles = run.counters.find("cycles/call");
      if (cycles != run.counters.end()) variation = std::max(variation, cycles->second.value);
    }
    if (variation > NoisyVariation) {
      char note[48];
      std::snprintf(note, sizeof note, "NOISY cv %.1f%%", variation * 100);
      for (Run& run : marked) {
        if (run.run_type != Run::RT_Aggregate) continue;
        run.report_label = run.report_label.empty() ? note : run.report_label + " " + note;
      }
      ++noisy_;
    }
    Base::ReportRuns(marked);
  }

  int errors() const { return errors_; }
  int noisy() const { return noisy_; }

 private:
  int errors_ = 0;
  int noisy_ = 0;
};

// Google Benchmark's own filter (an extended regular expression; a leading
// "-" negates it), used to list only the skipped cases the run selects.
class NameFilter {
 public:
  explicit NameFilter(std::string expression) {
    if (expression.empty() || expression == "all") expression = ".";
    if (expression[0] == '-') {
      negate_ = true;
      expression.erase(0, 1);
    }
    valid_ = regcomp(&regex_, expression.c_str(), REG_EXTENDED | REG_NOSUB) == 0;
  }
  ~NameFilter() {
    if (valid_) regfree(&regex_);
  }
  NameFilter(const NameFilter&) = delete;
  NameFilter& operator=(const NameFilter&) = delete;
  bool Selects(const std::string& name) const {
    return valid_ && (regexec(&regex_, name.c_str(), 0, nullptr, 0) == 0) != negate_;
  }

 private:
  regex_t regex_{};
  bool valid_ = false;
  bool negate_ = false;
};

bool HasFlag(const std::vector<char*>& args, std::string_view flag) {
  return std::any_of(args.begin(), args.end(), [&](const char* arg) {
    const std::string_view a(arg);
    return a.substr(0, flag.size()) == flag && (a.size() == flag.size() || a[flag.size()] == '=');
  });
}

std::string FlagValue(const std::vector<char*>& args, std::string_view flag) {
  std::string value;
  for (const char* arg : args) {
    const std::string_view a(arg);
    if (a.size() > flag.size() && a.substr(0, flag.size()) == flag && a[flag.size()] == '=')
      value = std::string(a.substr(flag.size() + 1));
  }
  return value;
}

// Pins the process to one processor, so that the operating system never
// moves a timed loop between cores and caches in the middle of a repetition
// (the run moves itself only when its core stays shared). `cpu` < 0 picks the
// highest-numbered processor the process may run on (under `taskset -c 0-9`,
// processor 9), and lets the run move among all of them; the processor must
// be one of those. Returns the processor, or -1 when pinning failed
// (the run goes on unpinned).
int PinToProcessor(int cpu) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  const bool chosen = cpu < 0;
  if (chosen)
    for (int i = 0; i < CPU_SETSIZE; ++i)
      if (CPU_ISSET(i, &allowed)) cpu = i;
  if (cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed)) return -1;
  // From the highest-numbered processor down: the run starts on the first.
  if (chosen)
    for (int i = CPU_SETSIZE - 1; i >= 0; --i)
      if (CPU_ISSET(i, &allowed)) Cores.usable.push_back(i);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

// Takes the sweep's own flag --sweep_cpu=N (N: a processor, "any" for the
// default choice, "none" for no pinning) out of the arguments.
std::string TakeCpuFlag(std::vector<char*>& args) {
  std::string value = "any";
  for (auto it = args.begin() + 1; it != args.end();) {
    const std::string_view a(*it);
    if (a.substr(0, 12) == "--sweep_cpu=") {
      value = std::string(a.substr(12));
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return value;
}

// Runs the program again, once, without address-space randomisation, so
// that the stack, the heap and the libraries (and with them every buffer a
// contender allocates, and the stack a routine spills to) lie at the same
// addresses in every run: where they lie relative to the texts decides
// cache-set and store-forwarding conflicts, which must not make a case
// faster in one run than in the next. The program reads nothing but its own
// texts, so the randomisation protects nothing here. Where the personality
// cannot be changed, the run goes on as it is.
void PlaceAsBefore(char** argv) {
  const int current = personality(0xffffffff);
  if (current == -1 || (current & ADDR_NO_RANDOMIZE) != 0) return;
  if (personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) return;
  execv("/proc/self/exe", argv);
  // Still here: the exec failed, and this process keeps its randomised layout.
}

}  // namespace

int main(int argc, char** argv) {
  PlaceAsBefore(argv);
  // The run's start on both clocks: the closing line gives the time spent
  // waiting for an unshared core in seconds.
  const uint64_t startTicks = __rdtsc();
  const auto startTime = std::chrono::steady_clock::now();
  // Defaults for a full sweep, each unless the command line sets it: three
  // repetitions of at least 12 ms each, taken in a random order across all
  // the cases rather than one case's repetitions back to back, and only the
  // aggregates on the console (the JSON file gets every repetition as well).
  std::vector<char*> args(argv, argv + argc);
  const std::string cpuFlag = TakeCpuFlag(args);
  static char repetitions[] = "--benchmark_repetitions=3";
  static char minTime[] = "--benchmark_min_time=0.012";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  if (!HasFlag(args, "--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!HasFlag(args, "--benchmark_min_time")) args.insert(args.begin() + 1, minTime);
  if (!HasFlag(args, "--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleaving);
  if (!HasFlag(args, "--benchmark_display_aggregates_only") && !HasFlag(args, "--benchmark_report_aggregates_only"))
    args.insert(args.begin() + 1, aggregatesOnly);
  const std::string outFile = FlagValue(args, "--benchmark_out");
  const std::string outFormat = FlagValue(args, "--benchmark_out_format");
  const std::string listing = FlagValue(args, "--benchmark_list_tests");
  const bool listOnly = HasFlag(args, "--benchmark_list_tests") && listing != "false" && listing != "0";
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;

  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  int pinned = -1;
  if (cpuFlag != "none") {
    char* end = nullptr;
    const long asked = cpuFlag == "any" ? -1 : std::strtol(cpuFlag.c_str(), &end, 10);
    if (cpuFlag != "any" && (end == cpuFlag.c_str() || *end != '\0')) {
      std::fprintf(stderr, "searchsweep: --sweep_cpu takes a processor number, any or none, not '%s'\n",
                   cpuFlag.c_str());
      return 1;
    }
    pinned = PinToProcessor(static_cast<int>(asked));
    if (pinned < 0) std::fprintf(stderr, "searchsweep: could not pin to processor %s; running unpinned\n", cpuFlag.c_str());
  }
  benchmark::AddCustomContext("pinned to processor", pinned < 0 ? "none" : std::to_string(pinned));

  CoreGate.Calibrate();
  RegisterAll();

  const NameFilter filter(benchmark::GetBenchmarkFilter());
  int skipped = 0;
  for (const Skipped& s : SkippedCases) {
    if (!filter.Selects(s.name)) continue;
    benchmark::AddCustomContext("skipped " + s.name, s.reason);
    ++skipped;
  }
  if (!listOnly)
    for (const Preparation& p : Preparations)
      if (filter.Selects(p.name)) p.prepare();

  SweepReporter<benchmark::ConsoleReporter> display(
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
  SweepReporter<benchmark::JSONReporter> file;
  const bool ownFile = !outFile.empty() && (outFormat.empty() || outFormat == "json");
  const std::size_t ran = ownFile ? benchmark::RunSpecifiedBenchmarks(&display, &file)
                                  : benchmark::RunSpecifiedBenchmarks(&display);
  benchmark::Shutdown();

  if (listOnly) return 0;

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
  const auto ticks = static_cast<double>(__rdtsc() - startTicks);
  std::fprintf(stderr, "searchsweep: %zu cases run, %d skipped by contract, %d wrong-result reports, %d noisy cases\n",
               ran, skipped, display.errors(), display.noisy());
  std::fprintf(stderr,
               "searchsweep: %lld timed batches, %lld of them disturbed and left out, %lld timed again on an "
               "unshared core, %lld kept disturbed, %lld moves to another processor, %.1f s of %.1f s spent "
               "waiting and timing again; full clock %.3f cycles per tick\n",
               static_cast<long long>(Batches.total), static_cast<long long>(Batches.leftOut),
               static_cast<long long>(Batches.retaken), static_cast<long long>(Batches.unsettled),
               static_cast<long long>(Cores.moves), seconds * static_cast<double>(Batches.retakeTicks) / ticks,
               seconds, CoreGate.FullClock());
  return display.errors() == 0 ? 0 : 1;
}
