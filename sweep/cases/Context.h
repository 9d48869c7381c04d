#pragma once
// The run's context: every key the sweep writes into the JSON file's
// "context", each written once. Google Benchmark keeps the first value of a
// key added twice and only prints a line on stderr, so that a reader of the
// file would take one writer's value for the other's (a --benchmark_context
// pair for the machine's own record, or two parts of the sweep choosing one
// name). Every key goes through AddContext, which notes such a clash; main
// runs no case while one is noted.
//
// --benchmark_context is the sweep's to read: main takes it out of the
// arguments and records its pairs as the user's (TakeGivenContext). A clash
// with a given pair is a refused input (exit 2); one between two of the
// sweep's own writers fails the run (exit 1).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

struct ContextClash {
  std::string key;
  std::string kept, refused;  // the value recorded first, and the one refused
  bool keptGiven = false;     // whether the kept value came from --benchmark_context
  bool refusedGiven = false;
};

// Keys and their first values; the clashes in the order they came.
class ContextKeys {
 public:
  // Records key = value and returns true; or, when the key is recorded
  // already (with any value), notes the clash and returns false.
  bool Add(const std::string& key, const std::string& value, bool given = false);
  const std::vector<ContextClash>& Clashes() const { return clashes_; }
  // "the context key 'K' is written twice: ..." for a clash.
  static std::string Describe(const ContextClash& clash);

 private:
  struct Entry {
    std::string value;
    bool given;
  };
  std::map<std::string, Entry> entries_;
  std::vector<ContextClash> clashes_;
};

// The run's keys, holding from the start those the file gets from
// elsewhere: Google Benchmark's own ("date", "host_name", ...) and
// "processor moves".
ContextKeys& RunContext();

// Records key = value in RunContext() and, when it is new, in Google
// Benchmark's context; false when the key was there already.
bool AddContext(const std::string& key, const std::string& value);

// --benchmark_context's value: pairs "KEY=VALUE" separated by ',', the value
// after the first '=' (and so holding no ','), each recorded as given. ""
// when every pair is recorded, else what is wrong with the value (a pair
// without '=' or with an empty key); a clash is noted, not reported here.
std::string AddGivenContext(std::string_view pairs);

// Takes every --benchmark_context=PAIRS out of `args` (args[0], the
// program's name, stays) and records its pairs with AddGivenContext, in
// order: "" or the first problem.
std::string TakeGivenContext(std::vector<char*>& args);

}  // namespace sweep
