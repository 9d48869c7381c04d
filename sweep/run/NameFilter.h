#pragma once
// Google Benchmark's case filter (--benchmark_filter), applied to names it
// never sees or before it runs: the cases a contract refused, which are not
// registered, and the registered cases that main prepares, counts and
// estimates before the run starts. Google Benchmark offers no call that says
// which names a filter selects, so the rule is Google Benchmark's own, stated
// here: "" and "all" select every name; a leading "-" selects the names the
// rest does not; the rest is a POSIX extended regular expression, as
// std::regex reads one (the engine Google Benchmark is built with), found
// anywhere in the name. An expression std::regex refuses selects nothing, as
// Google Benchmark then runs nothing; Problem() says why.
#include <regex>
#include <string>

namespace sweep {

class NameFilter {
 public:
  explicit NameFilter(std::string expression);
  bool Selects(const std::string& name) const;
  // Why std::regex refuses the expression, or "" when it reads it.
  const std::string& Problem() const { return problem_; }

 private:
  std::regex regex_;
  std::string problem_;
  bool valid_ = false;
  bool negate_ = false;
};

}  // namespace sweep
