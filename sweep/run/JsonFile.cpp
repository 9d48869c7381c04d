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

void JsonFile::Judged(const std::vector<Run>& runs, const Noise* noise) {
  if (runs.empty()) return;
  std::vector<record::RunCounters> counters;
  for (const Run& run : runs) {
    record::RunCounters& c = counters.emplace_back();
    for (const auto& [key, counter] : run.counters) c.counters[key] = counter.value;
    if (run.error_occurred) c.error = run.error_message.empty() ? "failed" : run.error_message;
    if (run.run_type == Run::RT_Aggregate) c.aggregate = run.aggregate_name;
  }
  std::vector<record::FigureNoise> figures;
  for (std::size_t f = 0; f < std::size(Figures); ++f) figures.push_back({Figures[f].name, noise[f].spread, noise[f].noisy});
  record::Ended(runs.front().run_name.str(), counters, std::move(figures));
}

}  // namespace sweep
