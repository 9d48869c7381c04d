// searchsweep: the search routines raced against the standard searches and
// production searchers (Hyperscan, PCRE2, RE2, Boost.Algorithm, where they
// are installed) under Google Benchmark, with a floor contender (strlen)
// that only reads the text. A run races one set of cases (Registration.h):
// by default the synthetic families from 256 B to past the machine's caches
// (Machine.h); with --sweep_set=real the real texts, first and every
// occurrence; with --sweep_text=FILE [--sweep_needle=S ...] the user's own
// file, checked before anything is timed (a bad input: a message and exit 2).
//
// Every case is one contender (Roster.h) on one text with one needle
// (Registration.h), checked against a reference search and timed in batches
// (CaseRun.h, Repetition.h). Searchers and patterns are built once per case,
// all of them before the first case is timed, and outside every timed loop.
//
// Figures per case: time per call and bytes per second (Google Benchmark's
// own, over the whole timed loop), and the counters cycles/call, cycles/B,
// ticks/call and ticks/B of the repetition's lower-decile batch. With
// repetitions (by default taken in a random order across all cases, the
// process pinned to one processor at a time, Host.h), the aggregates include
// the median and the coefficient of variation; a case whose cycles/call
// varies by more than 5% gets "NOISY" in its aggregates' label (Reporter.h).
//
// This file holds the flags and main: the sweep's defaults, its own flags
// (processor, set, file and needles), the run's preparation and its closing
// lines.
#include <benchmark/benchmark.h>
#include <regex.h>
#include <unistd.h>
#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/CaseRun.h"
#include "sweep/Context.h"
#include "sweep/Host.h"
#include "sweep/Registration.h"
#include "sweep/Reporter.h"
#include "sweep/Needles.h"
#include "sweep/TextFile.h"

namespace {

using namespace sweep;

// Google Benchmark's own filter (an extended regular expression; a leading
// "-" negates it), used to list only the skipped cases the run selects.
class NameFilter {
 public:
  explicit NameFilter(std::string expression) {
    if (expression.empty() || expression == "all") expression.assign(1, '.');  // every name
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

// Takes every --NAME=VALUE of one of the sweep's own flags out of the
// arguments, and gives their values in order. `present` says whether the flag
// appeared at all (an empty value is a value).
std::vector<std::string> TakeFlag(std::vector<char*>& args, std::string_view name, bool* present = nullptr) {
  std::vector<std::string> values;
  const std::string prefix = "--" + std::string(name) + "=";
  for (auto it = args.begin() + 1; it != args.end();) {
    const std::string_view a(*it);
    if (a.substr(0, prefix.size()) == prefix) {
      values.emplace_back(a.substr(prefix.size()));
      it = args.erase(it);
    } else if (a == prefix.substr(0, prefix.size() - 1)) {
      // The flag without "=VALUE": an empty value, which the checks refuse.
      values.emplace_back();
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  if (present) *present = !values.empty();
  return values;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "searchsweep: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  host::RunWithoutRandomisation(argv);
  // The run's start on both clocks: the closing line gives the time spent
  // waiting for an unshared core in seconds.
  const uint64_t startTicks = __rdtsc();
  const auto startTime = std::chrono::steady_clock::now();
  // Defaults for a full sweep, each unless the command line sets it: three
  // repetitions of at least 9 ms each, taken in a random order across all
  // the cases rather than one case's repetitions back to back, and only the
  // aggregates on the console (the JSON file gets every repetition as well).
  std::vector<char*> args(argv, argv + argc);
  const std::vector<std::string> cpuValues = TakeFlag(args, "sweep_cpu");
  const std::string cpuFlag = cpuValues.empty() ? "any" : cpuValues.back();
  const std::vector<std::string> setValues = TakeFlag(args, "sweep_set");
  bool fileGiven = false;
  const std::vector<std::string> textValues = TakeFlag(args, "sweep_text", &fileGiven);
  bool needleGiven = false;
  const std::vector<std::string> needleValues = TakeFlag(args, "sweep_needle", &needleGiven);
  // The user's context pairs, recorded first: a key the sweep writes itself
  // is then refused below rather than kept in the user's value.
  for (const std::string& pairs : TakeFlag(args, "benchmark_context"))
    if (const std::string problem = AddGivenContext(pairs); !problem.empty()) return Refuse(problem);
  SweepSet set = SweepSet::Default;
  if (!setValues.empty()) {
    if (setValues.back() == "real")
      set = SweepSet::Real;
    else if (setValues.back() != "default")
      return Refuse("--sweep_set takes default or real, not '" + setValues.back() + "'");
  }
  // The user's own text, read and checked before anything else is done, so
  // that a bad input costs no calibration and gets its message at once.
  UserText userText;
  if (fileGiven) {
    if (textValues.size() > 1) return Refuse("--sweep_text takes one file; it was given " +
                                             std::to_string(textValues.size()));
    if (!setValues.empty()) return Refuse("--sweep_text runs the file's cases only; it takes no --sweep_set");
    userText.path = textValues.front();
    if (userText.path.empty()) return Refuse("--sweep_text needs a file: --sweep_text=FILE");
    std::string error;
    std::optional<Text> text = LoadTextFile(userText.path, error);
    if (!text) return Refuse(error);
    userText.text = std::move(*text);
    for (std::size_t i = 0; i < needleValues.size(); ++i) {
      const std::string problem = NeedleProblem(needleValues[i], userText.text.length);
      if (!problem.empty())
        return Refuse("--sweep_needle number " + std::to_string(i + 1) + " ('" + Printable(needleValues[i]) +
                      "'): " + problem);
    }
    userText.needles = needleValues;
    if (needleValues.empty() && ChooseNeedles(userText.text.View()).empty())
      return Refuse("the needle rule finds no needle in '" + Printable(userText.path) +
                    "' (no word of 4 bytes or more, and too short for a phrase): give one with --sweep_needle=S");
    set = SweepSet::File;
  } else if (needleGiven) {
    return Refuse("--sweep_needle needs --sweep_text=FILE: the needles are searched for in that file");
  }
  static char repetitions[] = "--benchmark_repetitions=3";
  // Repetitions of 9 ms: some 36 batches each, three times the settled
  // batches a figure wants, and each set within four minutes.
  static char minTime[] = "--benchmark_min_time=0.009";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  if (!HasFlag(args, "--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!HasFlag(args, "--benchmark_min_time"))
    args.insert(args.begin() + 1, minTime);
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

  Run& run = TheRun();
  int pinned = -1;
  if (cpuFlag != "none") {
    char* end = nullptr;
    const long asked = cpuFlag == "any" ? -1 : std::strtol(cpuFlag.c_str(), &end, 10);
    if (cpuFlag != "any" && (end == cpuFlag.c_str() || *end != '\0')) {
      std::fprintf(stderr, "searchsweep: --sweep_cpu takes a processor number, any or none, not '%s'\n",
                   cpuFlag.c_str());
      return 1;
    }
    pinned = host::PinToProcessor(static_cast<int>(asked), run.cores);
    if (pinned < 0) std::fprintf(stderr, "searchsweep: could not pin to processor %s; running unpinned\n", cpuFlag.c_str());
  }
  AddContext("pinned to processor", host::PinnedContext(pinned));

  run.gate.Calibrate();
  RegisterAll(set, set == SweepSet::File ? &userText : nullptr);

  const NameFilter filter(benchmark::GetBenchmarkFilter());
  int skipped = 0;
  for (const Skipped& s : SkippedCases()) {
    if (!filter.Selects(s.name)) continue;
    AddContext("skipped " + s.name, s.reason);
    ++skipped;
  }
  if (!listOnly)
    for (const Preparation& p : Preparations())
      if (filter.Selects(p.name)) p.prepare();
  // Added once the cases are prepared, so that they take no heap between the
  // cases' texts, states and searchers.
  AddContext("address randomisation", host::RandomisationContext());
  RecordKinds();
  RecordMachine();
  for (const auto& [key, value] : Contexts()) AddContext(key, value);
  // A key written twice would keep one writer's value under the other's
  // name: no case runs then.
  if (!RunContext().Clashes().empty()) {
    bool given = false;
    for (const ContextClash& clash : RunContext().Clashes()) {
      std::fprintf(stderr, "searchsweep: %s\n", ContextKeys::Describe(clash).c_str());
      given = given || clash.keptGiven || clash.refusedGiven;
    }
    return given ? 2 : 1;
  }

  SweepReporter<benchmark::ConsoleReporter> display(
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
  SweepReporter<benchmark::JSONReporter> file;
  const bool ownFile = !outFile.empty() && (outFormat.empty() || outFormat == "json");
  const std::size_t ran = ownFile ? benchmark::RunSpecifiedBenchmarks(&display, &file)
                                  : benchmark::RunSpecifiedBenchmarks(&display);
  benchmark::Shutdown();

  if (listOnly) return 0;
  if (ownFile && !host::RecordMoves(outFile, run.cores.moves))
    std::fprintf(stderr, "searchsweep: could not add the processor moves to %s\n", outFile.c_str());

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
  const auto ticks = static_cast<double>(__rdtsc() - startTicks);
  std::fprintf(stderr, "searchsweep: %zu cases run, %d skipped by contract, %d wrong-result reports, %d noisy cases\n",
               ran, skipped, display.errors(), display.noisy());
  std::fprintf(stderr,
               "searchsweep: %lld timed batches, %lld of them disturbed and left out, %lld timed again on an "
               "unshared core, %lld kept disturbed, %lld moves to another processor, %.1f s of %.1f s spent "
               "waiting and timing again; full clock %.3f cycles per tick\n",
               static_cast<long long>(run.batches.total), static_cast<long long>(run.batches.leftOut),
               static_cast<long long>(run.batches.retaken), static_cast<long long>(run.batches.unsettled),
               static_cast<long long>(run.cores.moves), seconds * static_cast<double>(run.batches.retakeTicks) / ticks,
               seconds, run.gate.FullClock());
  return display.errors() == 0 ? 0 : 1;
}
