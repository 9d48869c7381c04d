#pragma once
// Google Benchmark's JSON file with a context that the end of the run
// completes: keys only the end knows (how often the run moved to another
// processor) belong in the context, which Google Benchmark's JSON reporter
// writes before the first case. This reporter lets it write the cases to
// memory as they come, and writes the file once the run is over, in one go
// and as the JSON reporter writes it: the context (with the keys that
// `lastContext` adds to Google Benchmark's), the cases, the end.
//
// After the cases, the file holds the sweep's own record of the run and its
// cases, "searchsweep" (CaseRecord.h, docs/format.md); CaseTally tells it
// each case's runs and each figure's noise (Judged).
//
// The context is the JSON reporter's own at the end of the run: its "date"
// is when the run ended (Google Benchmark reads the date as it writes the
// context); the machine's facts, the load average among them, are those it
// read at the start.
#include <benchmark/benchmark.h>

#include "sweep/run/CaseTally.h"

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace sweep {

class JsonFile : public benchmark::JSONReporter {
 public:
  // `lastContext` is called once the run is over, before the context is
  // written; it adds its keys with benchmark::AddCustomContext.
  explicit JsonFile(std::function<void()> lastContext) : lastContext_(std::move(lastContext)) {}

  bool ReportContext(const Context& context) override;
  void Finalize() override;
  // A case's runs as CaseTally passes them on and each figure's noise (in
  // the order of Figures), for the case's record.
  void Judged(const std::vector<Run>& runs, const Noise* noise);

 private:
  std::function<void()> lastContext_;
  std::optional<Context> context_;
  std::ostream* file_ = nullptr;
  std::ostringstream cases_;
};

}  // namespace sweep
