// The JSON file written once the run is over (JsonFile.h).
#include "sweep/run/JsonFile.h"

#include "sweep/cases/CaseRecord.h"

namespace sweep {

bool JsonFile::ReportContext(const Context& context) {
  context_.emplace(context);
  file_ = &GetOutputStream();
  SetOutputStream(&cases_);
  return true;
}

void JsonFile::Finalize() {
  if (!context_) return;
  lastContext_();
  SetOutputStream(file_);
  JSONReporter::ReportContext(*context_);
  *file_ << cases_.view();
  // Google Benchmark's Finalize closes the cases' list and the file; the
  // sweep's record follows the list as a key of its own.
  *file_ << "\n  ],\n" << record::RunJson() << "\n}\n";
  file_->flush();
}

void JsonFile::Judged(const std::vector<Run>& runs, double spread, bool noisy) {
  if (runs.empty()) return;
  std::vector<record::RunCounters> counters;
  for (const Run& run : runs) {
    record::RunCounters& c = counters.emplace_back();
    for (const auto& [key, counter] : run.counters) c.counters[key] = counter.value;
    if (run.error_occurred) c.error = run.error_message.empty() ? "failed" : run.error_message;
    if (run.run_type == Run::RT_Aggregate) c.aggregate = run.aggregate_name;
  }
  record::Ended(runs.front().run_name.str(), counters, spread, noisy);
}

}  // namespace sweep
