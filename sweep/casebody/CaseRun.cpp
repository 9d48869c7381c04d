// The run's shared state and the reference cache of the timed cases (CaseRun.h).
#include "sweep/casebody/CaseRun.h"

#include <chrono>

namespace sweep {

Run& TheRun() {
  static Run run;
  return run;
}

double TicksPerSecond() {
  static const double rate = [] {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t startTicks = __rdtsc();
    auto now = start;
    while (now - start < std::chrono::milliseconds(20)) now = std::chrono::steady_clock::now();
    const uint64_t ticks = __rdtsc() - startTicks;
    return static_cast<double>(ticks) / std::chrono::duration<double>(now - start).count();
  }();
  return rate;
}

namespace {

// The reference's answer for a case under `rule`, computed once per text,
// needle, rule and kind of answer: `answer` is FirstOccurrence or
// CountOccurrencesThroughTerminator.
int64_t Known(const Case& c, Match rule, int64_t (*answer)(std::string_view, std::string_view, Match)) {
  static std::map<std::tuple<const char*, int32_t, std::string, Match, decltype(answer)>, int64_t> known;
  const std::string_view needle(c.needle, static_cast<std::size_t>(c.needleLength));
  const auto key = std::make_tuple(c.text, c.length, std::string(needle), rule, answer);
  auto found = known.find(key);
  if (found == known.end())
    found =
        known.emplace(key, answer(std::string_view(c.text, static_cast<std::size_t>(c.length)), needle, rule)).first;
  return found->second;
}

}  // namespace

int64_t ReferenceOffset(const Case& c, Match rule) { return Known(c, rule, FirstOccurrence); }

int64_t ReferenceCount(const Case& c, Match rule) { return Known(c, rule, CountOccurrencesThroughTerminator); }

}  // namespace sweep
