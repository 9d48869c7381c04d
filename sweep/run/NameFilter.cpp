// Google Benchmark's case filter (NameFilter.h).
#include "sweep/run/NameFilter.h"

namespace sweep {

NameFilter::NameFilter(std::string expression) {
  // Both become ".", which is found in any non-empty name; this also makes expression[0] below a
  // real character.
  if (expression.empty() || expression == "all") expression.assign(1, '.');
  if (expression[0] == '-') {
    negate_ = true;
    expression.erase(0, 1);
  }
  try {
    regex_ = std::regex(expression, std::regex::extended);
    valid_ = true;
  } catch (const std::regex_error& e) {
    problem_ = e.what();
  }
}

bool NameFilter::Selects(const std::string& name) const {
  // Validity is tested first, so a refused expression selects nothing even when negated.
  return valid_ && std::regex_search(name, regex_) != negate_;
}

}  // namespace sweep
