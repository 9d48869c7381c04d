// searchsweep: the search routines raced against the standard searches on
// texts of 256 B to 1 MiB, under Google Benchmark.
//
// Every case is one contender on one text with one needle. Before a case is
// timed, the contender's result is checked against the offset that a plain
// reference search finds under the same byte rule (Reference.h), converted to
// the contender's own result convention; a wrong result is reported as an
// error and gives no figure. It is checked again after the timed loop. A case
// whose input the contender's contract cannot take is not registered; it is
// listed with its reason in the run's context instead.
//
// Figures per case: time per call and bytes per second (Google Benchmark's
// own), and two counters from the time-stamp counter read around the timed
// loop: ticks/call and ticks/B (ticks per byte of text). With repetitions, the
// aggregates include the median and the coefficient of variation; a case whose
// variation exceeds 5% gets "NOISY" in its aggregates' label.
//
// The "plan/" cases repeat the benchmark's own calls on its own text, so that
// their ticks/call can be put beside searchbench's averages.
#include <benchmark/benchmark.h>
#include <regex.h>
#include <unistd.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/BenchText.h"
#include "sweep/Contenders.h"
#include "sweep/Inputs.h"
#include "sweep/Reference.h"

namespace {

using namespace contender;

// ---- One timed case ------------------------------------------------------------

template <class Contender>
void RunCase(benchmark::State& state, const Case& c) {
  const int64_t offset = FirstOccurrence(std::string_view(c.text, static_cast<std::size_t>(c.length)),
                                         std::string_view(c.needle, static_cast<std::size_t>(c.needleLength)),
                                         Contender::Rule);
  const int64_t expected = ExpectedResult(Contender::Convention, c, offset);
  auto call = Contender::Prepare(c);

  const auto wrong = [&](const char* when, int64_t got) {
    const std::string message = std::string("wrong result ") + when + ": got " +
                                DescribeResult(Contender::Convention, c, got) + ", expected " +
                                DescribeResult(Contender::Convention, c, expected);
    state.SkipWithError(message.c_str());
  };

  const int64_t first = call(c.text);
  if (first != expected) {
    wrong("before timing", first);
    return;
  }

  int64_t last = first;
  const uint64_t begin = __rdtsc();
  for (auto _ : state) {
    // The text pointer passes through an opaque register on every iteration,
    // so that no call can be treated as loop-invariant and hoisted.
    const char* text = c.text;
    benchmark::DoNotOptimize(text);
    last = call(text);
    benchmark::DoNotOptimize(last);
  }
  const uint64_t ticks = __rdtsc() - begin;

  if (last != expected) {
    wrong("while timed", last);
    return;
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["ticks/call"] = static_cast<double>(ticks) / calls;
  state.counters["ticks/B"] = static_cast<double>(ticks) / (calls * c.length);
  state.SetBytesProcessed(state.iterations() * c.length);
  state.SetLabel(offset < 0 ? "none" : "at " + std::to_string(offset));
}

// ---- Registration --------------------------------------------------------------

// An aggregate beside Google Benchmark's own (mean, median, stddev, cv): the
// least disturbed repetition.
double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

struct Skipped {
  std::string name;
  std::string reason;
};
std::vector<Skipped> SkippedCases;

// Needles live as long as the run: the registered cases point into them.
std::vector<std::unique_ptr<std::string>> NeedleStore;

const char* KeepNeedle(std::string needle) {
  NeedleStore.push_back(std::make_unique<std::string>(std::move(needle)));
  return NeedleStore.back()->c_str();
}

template <class Contender>
void Register(const std::string& name, const Case& c) {
  if (const char* reason = Contender::Refusal(c)) {
    SkippedCases.push_back({name, reason});
    return;
  }
  benchmark::RegisterBenchmark(name.c_str(), [c](benchmark::State& state) { RunCase<Contender>(state, c); })
      ->ComputeStatistics("min", Minimum, benchmark::kTime);
}

// One contender on every family, size and needle length. Case-folding
// contenders get each needle in both letter cases ("lc" as it occurs in the
// text, "uc" with a-z raised to A-Z).
template <class Contender>
void RegisterSweep(bool folding) {
  for (Family family : Families)
    for (int32_t length : NeedleLengths)
      for (LetterCase letterCase : {LetterCase::AsIs, LetterCase::Upper}) {
        if (!folding && letterCase == LetterCase::Upper) continue;
        const std::string needleName = "n" + std::to_string(length) +
                                       (folding ? (letterCase == LetterCase::Upper ? "uc" : "lc") : "");
        for (int32_t size : TextSizes) {
          const Text& text = CaseText(family, size, length);
          const char* needle = KeepNeedle(Needle(family, size, length, letterCase));
          const std::string name = std::string(Contender::Name) + "/" + std::string(FamilyName(family)) + "/" +
                                   needleName + "/" + std::to_string(size);
          Register<Contender>(name, Case{text.bytes, text.length, needle, length});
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

// The benchmark's own calls on its own text (SearchText, 16-byte aligned),
// with its own patterns and arguments.
template <class Contender>
void RegisterPlan(const char* name, const char* pattern) {
  const Case c{SearchText, static_cast<int32_t>(std::strlen(SearchText)), pattern,
               static_cast<int32_t>(std::strlen(pattern))};
  Register<Contender>(std::string("plan/") + name, c);
}

void RegisterAll() {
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

  RegisterExact<Strstr, Memmem, StringViewFind, HorspoolPerCall, HorspoolPrebuilt, Finstr, InstrQXSearch,
                InStringVSearch, IstringSearch, InstrCiExact, BoyerMooreSearch, BMKestrumSearch>();
  RegisterFolding<Strcasestr, InstrCiFolded, BMiKestrumSearch>();
}

// ---- Reporting -----------------------------------------------------------------

constexpr double NoisyVariation = 0.05;

// A reporter that marks noisy cases and counts wrong results on their way to
// the reporter it extends. Google Benchmark hands over a case's aggregates in
// one batch, the "cv" aggregate among them: its times and counters hold the
// coefficients of variation as fractions.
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
      variation = std::max(variation, run.real_accumulated_time);
      const auto ticks = run.counters.find("ticks/call");
      if (ticks != run.counters.end()) variation = std::max(variation, ticks->second.value);
    }
    if (variation > NoisyVariation) {
      char note[48];
      std::snprintf(note, sizeof note, "NOISY cv %.1f%%", variation * 100);
      for (Run& run : marked) {
        if (run.run_type != Run::RT_Aggregate) continue;
        run.report_label = run.report_label.empty() ? note : run.report_label + " " + note;
        ++noisy_;
      }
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

}  // namespace

int main(int argc, char** argv) {
  // Defaults for a full sweep, each unless the command line sets it: five
  // repetitions of at least 20 ms, and only the aggregates on the console (the
  // JSON file gets every repetition as well).
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char minTime[] = "--benchmark_min_time=0.02";
  static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  if (!HasFlag(args, "--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!HasFlag(args, "--benchmark_min_time")) args.insert(args.begin() + 1, minTime);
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

  RegisterAll();

  const NameFilter filter(benchmark::GetBenchmarkFilter());
  int skipped = 0;
  for (const Skipped& s : SkippedCases) {
    if (!filter.Selects(s.name)) continue;
    benchmark::AddCustomContext("skipped " + s.name, s.reason);
    ++skipped;
  }

  SweepReporter<benchmark::ConsoleReporter> display(
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
  SweepReporter<benchmark::JSONReporter> file;
  const bool ownFile = !outFile.empty() && (outFormat.empty() || outFormat == "json");
  const std::size_t ran = ownFile ? benchmark::RunSpecifiedBenchmarks(&display, &file)
                                  : benchmark::RunSpecifiedBenchmarks(&display);
  benchmark::Shutdown();

  if (listOnly) return 0;
  std::fprintf(stderr, "searchsweep: %zu cases run, %d skipped by contract, %d wrong-result reports, %d noisy aggregates\n",
               ran, skipped, display.errors(), display.noisy());
  return display.errors() == 0 ? 0 : 1;
}
