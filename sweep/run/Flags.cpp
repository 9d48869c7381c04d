// The sweep's own flags and their help (Flags.h).
#include "sweep/run/Flags.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "sweep/inputs/Quote.h"

namespace sweep {

namespace {

// The dashes are part of the prefix, while the names in Flags and in the parser's comparisons go
// without them.
constexpr std::string_view Prefix = "--sweep_";

// The flags, in the order --help lists them, with their help line.
struct Flag {
  std::string_view name, usage, help;
};
// This table feeds only the help text and the list in the unknown-flag message. Values are parsed
// by the chain of comparisons in TakeSweepFlags, so a new flag needs an entry here and a branch
// there.
constexpr Flag Flags[] = {
    {"sweep_set", "--sweep_set=default|real|adversaries|worst",
     "the cases: the synthetic families and the benchmark's calls (default), the real texts, every position "
     "class of the adversarial families, or the worst shapes by needle length (worst)"},
    {"sweep_text", "--sweep_text=FILE", "your own file instead: every contender on it, first and every occurrence"},
    {"sweep_needle", "--sweep_needle=S",
     "a needle to search FILE for, its bytes as given (repeats; without one, the needle rule picks them)"},
    {"sweep_needle_file", "--sweep_needle_file=F",
     "needles to search FILE for, one per line, each line's bytes as written, empty lines skipped (repeats)"},
    {"sweep_quick", "--sweep_quick", "quick figures: shorter repetitions (below), for a first answer in seconds"},
    {"sweep_table", "--sweep_table",
     "Google Benchmark's table of every case on the console, also with --benchmark_out (the JSON has it all)"},
    {"sweep_cpu", "--sweep_cpu=N|any|none",
     "pin to processor N (one this process may not run on is refused); any (default): the highest-numbered one, "
     "moving down when its core is shared"},
    {"sweep_wait", "--sweep_wait=SECONDS",
     "the most the whole run spends waiting for an unshared core and timing disturbed batches again (default "
     "about 45; 0: none, every case's figure from the batches as they came)"},
};

// Returns whether the value was acceptable, and leaves out untouched when it was not. The given
// argument tells a bare --sweep_quick, which means true, from --sweep_quick= with nothing after
// the sign, which is refused.
bool Switch(const std::string& value, bool given, bool& out) {
  if (!given || value == "true" || value == "1") {
    out = true;
    return true;
  }
  if (value == "false" || value == "0") {
    out = false;
    return true;
  }
  return false;
}

// A number of seconds from 0 to an hour, in decimal: "2", "0.5".
std::optional<double> Seconds(const std::string& value) {
  // Checked before strtod, which would also take signs, exponents, hexadecimal, inf and nan. "1e3"
  // and "-1" are refused here, while ".5" and "5." pass.
  if (value.empty() || value.size() > 12 ||
      !std::all_of(value.begin(), value.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) ||
      std::count(value.begin(), value.end(), '.') > 1 || value == ".")
    return std::nullopt;
  const double seconds = std::strtod(value.c_str(), nullptr);
  if (seconds > 3600) return std::nullopt;
  return seconds;
}

// Checks the form only: one to nine digits, so at most 999999999, which fits a 32-bit int. Whether
// the machine has such a processor is not asked here.
bool ProcessorNumber(const std::string& value) {
  return !value.empty() && value.size() <= 9 &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<SweepFlags> TakeSweepFlags(std::vector<char*>& args, std::string& error) {
  SweepFlags flags;
  // Files and needles are counted while parsing, but the rules that tie flags together wait until
  // the loop ends, so the order of the flags on the command line does not matter.
  int texts = 0, needleFlags = 0, needleFiles = 0;
  // The loop header has no increment: an argument that stays is stepped over, and for one taken
  // out erase already returns the next.
  for (auto it = args.begin() + (args.empty() ? 0 : 1); it != args.end();) {
    const std::string_view arg(*it);
    if (arg.substr(0, Prefix.size()) != Prefix) {
      ++it;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Drops the two dashes and everything from the equals sign on: in "--sweep_cpu=3" the sign is
    // at 11, so 9 characters from position 2 give "sweep_cpu".
    const std::string_view name = arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const bool hasValue = equals != std::string_view::npos;
    const std::string value(hasValue ? arg.substr(equals + 1) : std::string_view());
    // Erasing removes only the pointer from the vector. The characters stay where they are, so arg
    // and name, which view them, remain valid below. After an error, the flags met so far are
    // already gone from args.
    it = args.erase(it);
    if (name == "sweep_set") {
      if (value != "default" && value != "real" && value != "adversaries" && value != "worst") {
        error = "--sweep_set takes default, real, adversaries or worst, not " + Quote(value);
        return std::nullopt;
      }
      // All three are assigned each time, so the last --sweep_set wins and "default" clears an
      // earlier choice.
      flags.real = value == "real";
      flags.adversaries = value == "adversaries";
      flags.worst = value == "worst";
      flags.setGiven = true;
    } else if (name == "sweep_text") {
      ++texts;
      // A second file is only counted, and refused after the loop, where the message can give the
      // total.
      if (!flags.text) flags.text = value;
    } else if (name == "sweep_needle") {
      // Each kind of needle flag has its own count from 1, while the vector keeps the common
      // order: a needle, a needle file and another needle are numbered 1, 1 and 2.
      flags.needles.push_back({false, value, ++needleFlags});
    } else if (name == "sweep_needle_file") {
      flags.needles.push_back({true, value, ++needleFiles});
    } else if (name == "sweep_quick" || name == "sweep_table") {
      if (!Switch(value, hasValue, name == "sweep_quick" ? flags.quick : flags.table)) {
        error = "--" + std::string(name) + " takes true or false (or no value), not " + Quote(value);
        return std::nullopt;
      }
    } else if (name == "sweep_cpu") {
      if (value != "any" && value != "none" && !ProcessorNumber(value)) {
        error = "--sweep_cpu takes a processor number, any or none, not " + Quote(value);
        return std::nullopt;
      }
      flags.cpu = value;
    } else if (name == "sweep_wait") {
      flags.waitSeconds = Seconds(value);
      // Seconds gives nullopt for a refused value. When the flag is absent the field is nullopt
      // too, but then this branch is not reached, so the caller sees nullopt only for "not given".
      if (!flags.waitSeconds) {
        error = "--sweep_wait takes a number of seconds from 0 to 3600, not " + Quote(value);
        return std::nullopt;
      }
    } else {
      // Without an equals sign, equals is npos and substr takes the whole argument. The value is
      // left out of the message.
      error = "unknown flag " + Quote(arg.substr(0, equals)) + "; the sweep's flags are";
      for (const Flag& flag : Flags) error += " --" + std::string(flag.name);
      error += " (--help says what each does)";
      return std::nullopt;
    }
  }
  if (flags.text) {
    if (texts > 1) {
      error = "--sweep_text takes one file; it was given " + std::to_string(texts);
      return std::nullopt;
    }
    if (flags.setGiven) {
      error = "--sweep_text runs the file's cases only; it takes no --sweep_set";
      return std::nullopt;
    }
    // Both --sweep_text and --sweep_text= store an empty string, so the optional is set and the
    // missing file name is caught here.
    if (flags.text->empty()) {
      error = "--sweep_text needs a file: --sweep_text=FILE";
      return std::nullopt;
    }
  } else if (!flags.needles.empty()) {
    // Only the first needle argument is looked at, to name the flag the user typed.
    error = std::string(flags.needles.front().file ? "--sweep_needle_file" : "--sweep_needle") +
            " needs --sweep_text=FILE: the needles are searched for in that file";
    return std::nullopt;
  }
  return flags;
}

namespace {

// `text` broken into lines of at most 100 columns at spaces.
std::string Wrapped(const std::string& text) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // The 1 is the space before the word: a line of 60 takes a word of 39 to reach exactly 100,
    // but a word of 40 starts a new line. A word longer than 100 is not split and gets a line of
    // its own.
    if (!line.empty() && line.size() + 1 + word.size() > 100) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  // The last line is still pending when the loop ends. Empty text gives a single newline.
  return out + line + "\n";
}

}  // namespace

std::string SweepHelp() {
  std::string out = Wrapped(
                        "searchsweep: the search routines raced against the library searches and production "
                        "searchers under Google Benchmark, every result checked (docs/sweep.md).") +
                    "\nThe sweep's own flags:\n";
  // The longest usage sets the column where the help lines start, and must be known before the
  // first row is written. As no usage is longer than width, the subtraction in the padding cannot
  // wrap below zero: with a width of 42, a usage of 22 characters gets 22 spaces.
  std::size_t width = 0;
  for (const Flag& flag : Flags) width = std::max(width, flag.usage.size());
  for (const Flag& flag : Flags) {
    out += "  ";
    out += flag.usage;
    out.append(width + 2 - flag.usage.size(), ' ');
    out += flag.help;
    out += '\n';
  }
  out += '\n';
  // The figures come from the constants in Flags.h, so the help follows a change to them.
  out += Wrapped("Unless the command line sets them: --benchmark_repetitions=" + std::string(FullRepetitions) +
                 " --benchmark_min_time=" + FullMinTime + " (with --sweep_quick: " + QuickRepetitions + " and " +
                 QuickMinTime +
                 "), the repetitions of all cases in one random order. The console shows the progress and each "
                 "failed case; the table of every case only without --benchmark_out or with --sweep_table (the "
                 "JSON of --benchmark_out=F holds every repetition).");
  out += '\n';
  out += Wrapped(
      "Needles: not empty, no byte 0, at most as long as FILE (a needle on the command line also "
      "within the kernel's limit on one argument); a contender that cannot take a needle that long (a "
      "library's pattern limit) is refused for it, with the library's reason, and the rest run.");
  out += '\n';
  out += Wrapped(
      "Exit status: 0 every case ran and gave the right result; 1 a case gave a wrong result or its "
      "searcher could not be built; 2 an input was refused (a flag, file or needle), and nothing was "
      "timed.");
  // This heading has to stay last, because Google Benchmark's own help is printed beneath it.
  out += "\nGoogle Benchmark's own flags:\n";
  return out;
}

}  // namespace sweep
