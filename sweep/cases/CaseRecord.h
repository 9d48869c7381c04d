#pragma once
// The sweep's own record of a run, written into the JSON file as the
// top-level object "searchsweep" beside Google Benchmark's "context" and
// "benchmarks" (docs/format.md states it; RecordFormat is its version).
//
// Each case has one record, opened when the case is registered (what it
// searches: the contender, its kind and byte rule, the text, its group and
// kind, the size, the needle's name, bytes and display form as the console
// shows it (console/Printable.h), first or every occurrence),
// completed when it is prepared (the reference's answer and the bytes a
// call has to read) and when its runs end (each repetition's counters as
// the case wrote them, the aggregates', the first failure, the spread of
// each figure's repetitions and the noise mark CaseTally gives it). The run's facts
// (processor, caches, the C library and its variants, pinning, address
// randomisation, the texts read with their paths and hashes) are fields
// of the run, never sentences.
//
// The record carries raw numbers and the run's noise marks: the figure of
// a case (its lowest repetition, its ratio to the floor's pace) is the
// reader's (sweep/reporter/results.py); its spread and noise mark, in each
// figure, are the run's (sweep/run/CaseTally.h), which the reader takes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sweep::record {

// The version of the "searchsweep" object; a reader refuses one it does
// not know.
inline constexpr int RecordFormat = 2;

// What a registered case searches.
struct CaseId {
  std::string contender;  // the contender's name (Roster.h)
  std::string kind;       // routine, library, prebuilt, floor (Contract.h: KindName)
  std::string rule;       // its byte rule (Contract.h: MatchName)
  std::string text;       // the text's name: a family, a real text, "file", or "plan"
  std::string group;      // synthetic, adversarial, real, file, plan
  std::string genre;      // a real text's kind (prose, source code, ...), else ""
  std::string needle;     // the needle's name ("any" for the floor); the plan row's name for a plan case
  std::string needleBytes;
  int64_t size = 0;       // the text's bytes
  bool every = false;     // every occurrence, not the first
};

// A text the run read from a file: a real text's cut or the user's file.
struct Input {
  std::string text;     // its name in the cases ("file" for the user's)
  std::string package;  // the Debian package, "" for the user's file
  std::string version;
  std::string genre;  // a real text's kind, "" for the user's file
  std::vector<std::string> paths;
  int64_t wholeBytes = 0;  // the files' bytes before any cut
  struct Cut {
    int64_t bytes;
    std::string sha256;  // of its bytes, hex
  };
  std::vector<Cut> cuts;
};

// The run's facts that the run's own code knows (main: pinning); the
// machine's are read by RunJson itself.
struct RunFacts {
  std::optional<int> pinned;  // the processor pinned to; unset: unpinned
  bool quick = false;         // --sweep_quick
  std::string set;            // the sweep set's name
  // Every contender of the roster, whether or not a case of it ran: its
  // name, kind and byte rule.
  struct Contender {
    std::string name, kind, rule;
  };
  std::vector<Contender> contenders;
  // The form each dispatching routine calls on this processor.
  std::map<std::string, std::string> dispatch;
};
RunFacts& Run();

// Opens the record of the case registered under `name`.
void Open(const std::string& name, CaseId id);
// The reference's answer (the first occurrence's offset, -1 for none; the
// count of occurrences in an every-occurrence case; none for the floor)
// and the bytes a call has to read, once the case is prepared.
void Prepared(const std::string& name, std::optional<int64_t> answer, int64_t bytesRead);

// One run of a case as the reporters get it: its counters and, when it
// failed, why.
struct RunCounters {
  std::map<std::string, double> counters;
  std::string error;  // "" when it did not fail
  std::string aggregate;  // "" for a repetition, else the aggregate's name (min, median, cv, ...)
};
// One figure's noise as the run judged it: the spread of its repetitions
// (a fraction, negative while unknown) and whether that makes it noisy.
struct FigureNoise {
  std::string figure;  // "repeated", "one-off"
  double spread = -1;
  bool noisy = false;
};
// The runs of a case once it has run, and each figure's noise. Repetitions
// or aggregates already recorded are kept when a call carries none (a
// reporter shown the aggregates only).
void Ended(const std::string& name, const std::vector<RunCounters>& runs, std::vector<FigureNoise> noise);

void AddInput(Input input);

// The "searchsweep" object, as JSON text indented for the top level of
// Google Benchmark's file.
std::string RunJson();

// A JSON string of `text`: '"', '\' and control characters escaped, bytes
// that are not UTF-8 written as U+FFFD (a needle's or path's own bytes go
// in hex beside it).
std::string JsonString(std::string_view text);

// Lower-case hex of every byte.
std::string Hex(std::string_view bytes);

}  // namespace sweep::record
