// searchsweep: the search routines raced against the standard searches and
// production searchers (Hyperscan, PCRE2, RE2, Boost.Algorithm, where they
// are installed) under Google Benchmark, with a floor contender (strlen)
// that only reads the text. A run races one set of cases (Registration.h):
// by default the synthetic families from 256 B to past the machine's caches
// (Machine.h); with --sweep_set=real the real texts, first and every
// occurrence; with --sweep_set=adversaries every position class of the
// adversarial families (AdversaryClasses.h); with --sweep_set=worst the worst
// shapes by needle length (WorstShapes.h); with --sweep_text=FILE [--sweep_needle=S ...] the user's own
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
// the lowest repetition ("min"), the case's figure; a case whose second-lowest
// repetition's cycles/call lie more than 5% above it gets "NOISY" in its
// aggregates' label (run/CaseTally.h).
//
// This file holds main: the sweep's defaults for Google Benchmark's flags,
// the pinning, the user's file and its needles (UserNeedles.h), the cases'
// preparation, the run and its closing lines.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>
#include <x86intrin.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Printable.h"
#include "sweep/casebody/CaseRun.h"
#include "sweep/cases/CaseRecord.h"
#include "sweep/cases/Context.h"
#include "sweep/cases/Registration.h"
#include "sweep/inputs/Quote.h"
#include "sweep/inputs/TextFile.h"
#include "sweep/inputs/UserNeedles.h"
#include "sweep/machine/Host.h"
#include "sweep/run/CaseTally.h"
#include "sweep/run/Console.h"
#include "sweep/run/Estimate.h"
#include "sweep/run/Flags.h"
#include "sweep/run/JsonFile.h"
#include "sweep/run/NameFilter.h"
#include "sweep/run/Progress.h"
#include "sweep/timing/OneOff.h"

namespace {

using namespace sweep;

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

// A Google Benchmark switch as the command line leaves it: given without a
// value, or with one other than false and 0, it is on.
bool SwitchOn(const std::vector<char*>& args, std::string_view flag, bool otherwise) {
  if (!HasFlag(args, flag)) return otherwise;
  const std::string value = FlagValue(args, flag);
  return value != "false" && value != "0";
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "searchsweep: %s\n", message.c_str());
  return ExitRefused;
}

// Why --sweep_cpu=N names no processor this process may run on, or "".
std::string ProcessorProblem(const std::string& cpu) {
  if (cpu == "any" || cpu == "none") return "";
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    return "--sweep_cpu=" + cpu + ": the processors this process may run on cannot be read: " + std::strerror(errno);
  const long n = std::strtol(cpu.c_str(), nullptr, 10);
  if (n >= 0 && n < CPU_SETSIZE && CPU_ISSET(static_cast<int>(n), &allowed)) return "";
  // The allowed set as ranges: "0-14", "0-3,8-11".
  std::string ranges;
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    if (!CPU_ISSET(i, &allowed)) continue;
    int last = i;
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &allowed)) ++last;
    ranges += (ranges.empty() ? "" : ",") + std::to_string(i) + (last > i ? "-" + std::to_string(last) : "");
    i = last;
  }
  return "--sweep_cpu=" + cpu + " names no processor this process may run on: it may run on " + ranges +
         " (--sweep_cpu=any picks one, --sweep_cpu=none runs unpinned)";
}

void PrintHelp() {
  std::fputs(SweepHelp().c_str(), stdout);
  benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
  host::RunWithoutRandomisation(argv);
  // The run's start on both clocks: the closing line gives the time spent
  // waiting for an unshared core in seconds.
  const uint64_t startTicks = __rdtsc();
  const auto startTime = std::chrono::steady_clock::now();
  std::vector<char*> args(argv, argv + argc);
  if (HasFlag(args, "--help") || HasFlag(args, "-h")) {
    PrintHelp();
    return ExitSuccess;
  }
  std::string error;
  const std::optional<SweepFlags> flags = TakeSweepFlags(args, error);
  if (!flags) return Refuse(error);
  if (const std::string problem = ProcessorProblem(flags->cpu); !problem.empty()) return Refuse(problem);
  // The user's context pairs, recorded first: a key the sweep writes itself
  // is then refused below rather than kept in the user's value.
  if (const std::string problem = TakeGivenContext(args); !problem.empty()) return Refuse(problem);
  SweepSet set = flags->real          ? SweepSet::Real
                 : flags->adversaries ? SweepSet::Adversaries
                 : flags->worst       ? SweepSet::Worst
                                      : SweepSet::Default;
  // The user's own text, read and checked before anything else is done, so
  // that a bad input costs no calibration and gets its message at once.
  UserText userText;
  if (flags->text) {
    userText.path = *flags->text;
    std::string note;
    std::optional<Text> text = LoadTextFile(userText.path, error, TextLengthLimit(), &note);
    if (!text) return Refuse(error);
    if (!note.empty()) std::fprintf(stderr, "searchsweep: %s\n", note.c_str());
    userText.text = std::move(*text);
    std::optional<UserNeedles> needles = NeedlesForText(flags->needles, userText.text.View(), userText.path, error);
    if (!needles) return Refuse(error);
    for (const std::string& line : needles->notes) std::fprintf(stderr, "searchsweep: %s\n", line.c_str());
    for (auto& pair : needles->context) Contexts().push_back(std::move(pair));
    userText.needles = std::move(needles->needles);
    set = SweepSet::File;
  }
  // Defaults, each unless the command line sets it: five repetitions of at
  // least 5 ms each (three of 1 ms in the quick mode), taken in a random order
  // across all the cases rather than one case's repetitions back to back.
  static std::string repetitions = std::string("--benchmark_repetitions=") + FullRepetitions;
  static std::string minTime = std::string("--benchmark_min_time=") + FullMinTime;
  if (flags->quick) {
    repetitions = std::string("--benchmark_repetitions=") + QuickRepetitions;
    minTime = std::string("--benchmark_min_time=") + QuickMinTime;
  }
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!HasFlag(args, "--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions.data());
  if (!HasFlag(args, "--benchmark_min_time")) args.insert(args.begin() + 1, minTime.data());
  if (!HasFlag(args, "--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleaving);
  const std::string outFile = FlagValue(args, "--benchmark_out");
  const std::string outFormat = FlagValue(args, "--benchmark_out_format");
  const bool listOnly = SwitchOn(args, "--benchmark_list_tests", false);
  const int caseRepetitions = std::max(1, std::atoi(FlagValue(args, "--benchmark_repetitions").c_str()));
  const double caseMinTime = std::max(0.0, std::strtod(FlagValue(args, "--benchmark_min_time").c_str(), nullptr));
  const bool interleaved = SwitchOn(args, "--benchmark_enable_random_interleaving", false);
  // The display is given every repetition, so that it sees each failed one;
  // its table shows the aggregates only unless the command line asks for more.
  const bool aggregatesOnly = SwitchOn(args, "--benchmark_display_aggregates_only", true) ||
                              SwitchOn(args, "--benchmark_report_aggregates_only", false);
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;

  benchmark::Initialize(&count, args.data(), PrintHelp);
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return ExitRefused;

  Run& run = TheRun();
  int pinned = -1;
  if (flags->cpu != "none") {
    errno = 0;
    pinned = host::PinToProcessor(flags->cpu == "any" ? -1 : std::atoi(flags->cpu.c_str()), run.cores);
    // A processor named on the command line that cannot be had is refused;
    // one the sweep picks (any) that cannot be had leaves the run unpinned.
    if (pinned < 0 && flags->cpu != "any")
      return Refuse("could not pin to processor " + flags->cpu + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    if (pinned < 0) std::fprintf(stderr, "searchsweep: could not pin to a processor; running unpinned\n");
  }
  AddContext("pinned to processor", host::PinnedContext(pinned));
  if (pinned >= 0) record::Run().pinned = pinned;
  record::Run().quick = flags->quick;
  if (flags->quick)
    AddContext("quick", "--sweep_quick: " + repetitions.substr(2) + " " + minTime.substr(2) +
                            " unless the command line set them");

  run.gate.Calibrate();
  run.minTicks = caseMinTime * TicksPerSecond();
  AddContext("counter step", std::to_string(oneoff::CounterStep()) +
                                 " ticks: the step the time-stamp counter advances by (1: every tick)");
  if (flags->waitSeconds) {
    run.retakeBudget = static_cast<uint64_t>(*flags->waitSeconds * TicksPerSecond());
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g s", *flags->waitSeconds);
    AddContext("waiting cap", std::string("--sweep_wait: ") + seconds + " for the whole run");
  }
  RegisterAll(set, set == SweepSet::File ? &userText : nullptr);

  const std::string filterExpression = benchmark::GetBenchmarkFilter();
  const NameFilter filter(filterExpression);
  int skipped = 0;
  for (const Skipped& s : SkippedCases()) {
    if (!filter.Selects(s.name)) continue;
    AddContext("skipped " + s.name, s.reason);
    ++skipped;
  }
  int selected = 0;
  for (const Preparation& p : Preparations()) selected += filter.Selects(p.name) ? 1 : 0;
  // A large file is said so before its cases are prepared, which reads it
  // twice for each; the preparation's time then gives the least time the
  // run takes (Estimate.h), said when the cases start.
  const double read = set == SweepSet::File && !listOnly && selected > 0 ? ReadSeconds(userText.text.View()) : 0;
  const bool large = read > 0 && LargeText(read, caseMinTime);
  if (large)
    std::fprintf(stderr, "searchsweep: %s\n",
                 PreparingLine("'" + Printable(userText.path, Utf8::Kept) + "' (" + MessageSize(userText.text.length) +
                                   ")",
                               selected, read)
                     .c_str());
  const auto prepareStart = std::chrono::steady_clock::now();
  for (const Preparation& p : Preparations())
    if (filter.Selects(p.name) && !listOnly) p.prepare();
  const double prepareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - prepareStart).count();
  // Added once the cases are prepared, so that they take no heap between the
  // cases' texts, states and searchers.
  AddContext("address randomisation", host::RandomisationContext());
  RecordKinds();
  for (const auto& [key, value] : MachineContext()) AddContext(key, value);
  for (const auto& [key, value] : Contexts()) AddContext(key, value);
  // A key written twice would keep one writer's value under the other's
  // name: no case runs then.
  if (!RunContext().Clashes().empty()) {
    bool given = false;
    for (const ContextClash& clash : RunContext().Clashes()) {
      std::fprintf(stderr, "searchsweep: %s\n", ContextKeys::Describe(clash).c_str());
      given = given || clash.keptGiven || clash.refusedGiven;
    }
    return given ? ExitRefused : ExitFailedCase;
  }
  // A filter that selects no case runs nothing: Google Benchmark would still
  // open (and empty) the JSON file and end as a success.
  if (!filter.Problem().empty())
    return Refuse("--benchmark_filter=" + Quote(filterExpression) +
                  " is not a regular expression Google Benchmark reads: " + filter.Problem());
  if (selected == 0)
    return Refuse("--benchmark_filter=" + Quote(filterExpression) + " selects none of this set's " +
                  std::to_string(Preparations().size()) + " cases" +
                  (skipped > 0 ? " (only cases a contract refused, which do not run)" : ""));

  const bool ownFile = !outFile.empty() && (outFormat.empty() || outFormat == "json");
  Progress progress(stderr, isatty(STDERR_FILENO) != 0, selected, caseRepetitions, interleaved);
  if (large) progress.Opening("searchsweep: " + EstimateLine(selected, caseRepetitions, prepareSeconds));
  Watch().between = [&progress] { progress.Tick(); };
  // Without a JSON file of its own the table is the only record: it is shown.
  CaseTally<ProgressConsole> display(
      progress, flags->table || !ownFile, aggregatesOnly, caseRepetitions,
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
  // The moves are known once the run is over; "processor moves" is held
  // back from every other writer of the context (RunContext).
  CaseTally<JsonFile> file([&run] { benchmark::AddCustomContext("processor moves", std::to_string(run.cores.moves)); });
  const std::size_t ran =
      ownFile ? benchmark::RunSpecifiedBenchmarks(&display, &file) : benchmark::RunSpecifiedBenchmarks(&display);
  benchmark::Shutdown();
  Watch().between = nullptr;

  if (listOnly) return ExitSuccess;
  progress.Finish();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
  const auto ticks = static_cast<double>(__rdtsc() - startTicks);
  const int failed = std::max(Watch().failed, std::max(display.errors(), file.errors()));
  std::fprintf(stderr, "searchsweep: %zu cases run, %d skipped by contract, %d wrong-result reports, %d noisy cases\n",
               ran, skipped, failed, display.noisy());
  std::fprintf(stderr,
               "searchsweep: %lld timed batches, %lld of them disturbed and left out, %lld timed again on an "
               "unshared core, %lld kept disturbed, %lld moves to another processor, %.1f s of %.1f s spent "
               "waiting and timing again; full clock %.3f cycles per tick\n",
               static_cast<long long>(run.batches.total), static_cast<long long>(run.batches.leftOut),
               static_cast<long long>(run.batches.retaken), static_cast<long long>(run.batches.keptDisturbed),
               static_cast<long long>(run.cores.moves), seconds * static_cast<double>(run.batches.retakeTicks) / ticks,
               seconds, run.gate.FullClock());
  std::fprintf(stderr, "searchsweep: %.1f s of %.1f s spent on the one-off calls and the other needles' searches\n",
               seconds * static_cast<double>(run.batches.oneOffTicks) / ticks, seconds);
  if (display.noisyFloors() > 0)
    std::fprintf(stderr,
                 "searchsweep: the floor is noisy in %d case%s: every ratio to the floor on those texts is doubtful; "
                 "rerun pinned to one processor (--sweep_cpu=N) on a quiet machine\n",
                 display.noisyFloors(), display.noisyFloors() == 1 ? "" : "s");
  return failed == 0 ? ExitSuccess : ExitFailedCase;
}
