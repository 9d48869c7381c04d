// The JSON file written once the run is over (JsonFile.h).
#include "sweep/run/JsonFile.h"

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
  JSONReporter::Finalize();
  file_->flush();
}

}  // namespace sweep
