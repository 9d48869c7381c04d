#pragma once
// The sweep's own flags (--sweep_*), taken out of the command line before
// Google Benchmark reads the rest, their help, and searchsweep's exit codes.
//
// Every flag is --NAME=VALUE; a flag given without "=VALUE" has an empty
// value (which the value checks refuse, but for the switches, where it means
// true). An argument that starts with --sweep_ and names no flag is refused,
// like a bad value: a mistyped flag must not run a different sweep.
#include <optional>
#include <string>
#include <vector>

#include "sweep/inputs/UserNeedles.h"  // NeedleArgument

namespace sweep {

// searchsweep's exit status.
inline constexpr int ExitSuccess = 0;     // every case ran and gave the right result
inline constexpr int ExitFailedCase = 1;  // a case gave a wrong result or its searcher could not be built
inline constexpr int ExitRefused = 2;     // a refused input (flag, file or needle): nothing was timed

// The defaults for Google Benchmark's flags that the command line does not
// set: a full run's, and the quick mode's. A case's figure is its lowest
// repetition, confirmed by its second-lowest, so a full run takes more,
// shorter repetitions (docs/timing.md weighs the settings). A quick run keeps
// three, so that every case still has a second to confirm its lowest, and
// shortens each.
inline constexpr const char* FullRepetitions = "5";
inline constexpr const char* FullMinTime = "0.005";
inline constexpr const char* QuickRepetitions = "3";
inline constexpr const char* QuickMinTime = "0.001";

struct SweepFlags {
  std::string cpu = "any";              // a processor number, any or none
  std::optional<double> waitSeconds;    // --sweep_wait=SECONDS: the run's cap on waiting and retakes
  bool real = false;                    // --sweep_set=real
  bool adversaries = false;             // --sweep_set=adversaries
  bool worst = false;                   // --sweep_set=worst
  bool setGiven = false;                // --sweep_set appeared
  std::optional<std::string> text;      // --sweep_text=FILE
  std::vector<NeedleArgument> needles;  // in command-line order
  bool quick = false;                   // --sweep_quick
  bool table = false;                   // --sweep_table
};

// Takes every --sweep_* argument out of `args` (args[0] is the program's
// name and stays) and gives their values, or nullopt with `error` set to the
// message for the user: an unknown --sweep_ flag; --sweep_set other than
// default, real, adversaries or worst; --sweep_cpu other than a number, any or
// none; --sweep_wait other than a number of seconds from 0 to 3600; a switch
// other than true, false, 1 or 0; --sweep_text twice, empty, or with
// --sweep_set; a needle without --sweep_text. The needles' bytes and files
// are checked by the caller, which has the text.
std::optional<SweepFlags> TakeSweepFlags(std::vector<char*>& args, std::string& error);

// The --help text of the sweep's own flags and exit codes, one line per flag;
// Google Benchmark's own help follows it.
std::string SweepHelp();

}  // namespace sweep
