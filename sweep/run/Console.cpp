// The sweep's console display (Console.h).
#include "sweep/run/Console.h"

#include <ostream>
#include <sstream>
#include <string_view>

namespace sweep {

ProgressConsole::ProgressConsole(Progress& progress, bool table, bool aggregatesOnly, int repetitions,
                                 OutputOptions options)
    : benchmark::ConsoleReporter(options),
      progress_(progress),
      table_(table),
      aggregatesOnly_(aggregatesOnly),
      repetitions_(repetitions) {}

bool ProgressConsole::ReportContext(const Context& context) {
  // Google Benchmark's head, caught and written again without the refused
  // cases and the kinds: a real set lists hundreds of them.
  std::ostringstream head;
  std::ostream& err = GetErrorStream();
  SetErrorStream(&head);
  const bool go = benchmark::ConsoleReporter::ReportContext(context);
  SetErrorStream(&err);
  std::istringstream lines(head.str());
  int skipped = 0, kinds = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::string_view l(line);
    if (l.substr(0, 8) == "skipped ")
      ++skipped;
    else if (l.substr(0, 5) == "kind ")
      ++kinds;
    else
      err << line << '\n';
  }
  if (skipped + kinds > 0)
    err << skipped << " cases refused by a contender's contract and " << kinds
        << " contenders' kinds: listed in the JSON file's context\n";
  err.flush();
  progress_.Start();
  return go;
}

void ProgressConsole::ReportRuns(const std::vector<Run>& runs) {
  if (runs.empty()) return;
  // Google Benchmark reports a case's repetitions and then its aggregates,
  // in two calls: the case is done once.
  const std::string name = runs.front().run_name.str();
  const bool next = name != last_;
  last_ = name;
  if (table_) {
    std::vector<Run> shown;
    for (const Run& run : runs)
      if (run.error_occurred || run.run_type == Run::RT_Aggregate || !aggregatesOnly_ || repetitions_ <= 1)
        shown.push_back(run);
    if (!shown.empty()) {
      progress_.Clear();
      benchmark::ConsoleReporter::ReportRuns(shown);
      GetOutputStream().flush();
    }
  } else {
    for (const Run& run : runs)
      if (run.error_occurred)
        progress_.Note("searchsweep: FAILED " + run.benchmark_name() +
                       (run.repetitions > 1 ? " (repetition " + std::to_string(run.repetition_index + 1) + ")" : "") +
                       ": " + run.error_message);
  }
  if (next)
    progress_.CaseDone();
  else
    progress_.Redraw();
}

}  // namespace sweep
