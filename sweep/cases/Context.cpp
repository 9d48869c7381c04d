// The run's context keys, each written once (Context.h).
#include "sweep/cases/Context.h"

#include <benchmark/benchmark.h>

namespace sweep {

bool ContextKeys::Add(const std::string& key, const std::string& value, bool given) {
  // emplace leaves an existing entry as it is and returns its position, so a clash reads the first
  // value through `at`, and a third write is also set against the first, not the second.
  const auto [at, added] = entries_.emplace(key, Entry{value, given});
  if (!added) clashes_.push_back({key, at->second.value, value, at->second.given, given});
  return added;
}

std::string ContextKeys::Describe(const ContextClash& clash) {
  const auto from = [](bool given) { return given ? " (from --benchmark_context)" : ""; };
  return "the context key '" + clash.key + "' is written twice: '" + clash.kept + "'" + from(clash.keptGiven) +
         " and '" + clash.refused + "'" + from(clash.refusedGiven) + "; the file would keep only the first";
}

ContextKeys& RunContext() {
  // The reserved keys go in through their own Add: AddContext would call RunContext() while this
  // static is still being built.
  static ContextKeys keys = [] {
    // The keys the file holds that no AddContext writes: Google Benchmark's
    // own, and the processor moves written once the run is over (JsonFile.h).
    ContextKeys reserved;
    // The values here only fill the kept side of a clash's message; they are not passed to Google
    // Benchmark.
    for (const char* key : {"date", "host_name", "executable", "num_cpus", "mhz_per_cpu", "cpu_scaling_enabled",
                            "caches", "load_avg", "library_build_type"})
      reserved.Add(key, "(Google Benchmark's own)");
    reserved.Add("processor moves", "(written once the run is over)");
    return reserved;
  }();
  return keys;
}

namespace {

bool Record(const std::string& key, const std::string& value, bool given) {
  // Add comes first, so a key already present never reaches Google Benchmark.
  if (!RunContext().Add(key, value, given)) return false;
  benchmark::AddCustomContext(key, value);
  return true;
}

}  // namespace

bool AddContext(const std::string& key, const std::string& value) { return Record(key, value, false); }

std::string AddGivenContext(std::string_view pairs) {
  while (!pairs.empty()) {
    const std::size_t comma = pairs.find(',');
    const std::string_view pair = pairs.substr(0, comma);
    // A comma at the very end leaves nothing to read and is accepted, while "a=1,,b=2" yields an
    // empty pair and is refused, with a=1 already recorded.
    pairs = comma == std::string_view::npos ? std::string_view() : pairs.substr(comma + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0)
      return "--benchmark_context takes KEY=VALUE pairs separated by commas, not '" + std::string(pair) + "'";
    // The result is dropped on purpose: a clash stays noted in RunContext() and the pairs after it
    // are still recorded.
    Record(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)), true);
  }
  return "";
}

std::string TakeGivenContext(std::vector<char*>& args) {
  constexpr std::string_view Prefix = "--benchmark_context=";
  for (auto it = args.begin() + (args.empty() ? 0 : 1); it != args.end();) {
    const std::string_view arg(*it);
    if (arg.substr(0, Prefix.size()) != Prefix) {
      ++it;
      continue;
    }
    // On a problem this argument and those after it stay in `args`.
    if (std::string problem = AddGivenContext(arg.substr(Prefix.size())); !problem.empty()) return problem;
    it = args.erase(it);
  }
  return "";
}

}  // namespace sweep
