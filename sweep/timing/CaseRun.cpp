// The run's shared state and the reference cache of the timed cases (CaseRun.h).
#include "sweep/timing/CaseRun.h"

namespace sweep {

// Built on the first call and the same object for every caller after, so changes made through the
// reference persist.
Run& TheRun() {
  static Run run;
  return run;
}

int64_t ReferenceOffset(const Case& c, Match rule) {
  // The text is keyed by address and length, the needle by its bytes: a text must keep its
  // contents while its address is in use here.
  static std::map<std::tuple<const char*, int32_t, std::string, Match>, int64_t> known;
  const std::string_view needle(c.needle, static_cast<std::size_t>(c.needleLength));
  const auto key = std::make_tuple(c.text, c.length, std::string(needle), rule);
  auto found = known.find(key);
  // Looked up first because emplace's arguments are evaluated even when the key exists, which
  // would repeat the search.
  if (found == known.end())
    found = known.emplace(key, FirstOccurrence(std::string_view(c.text, static_cast<std::size_t>(c.length)),
                                               needle, rule))
                .first;
  return found->second;
}

int64_t ReferenceCount(const Case& c, Match rule) {
  // Separate from ReferenceOffset's map, since equal keys there hold offsets, not counts.
  static std::map<std::tuple<const char*, int32_t, std::string, Match>, int64_t> known;
  const std::string_view needle(c.needle, static_cast<std::size_t>(c.needleLength));
  const auto key = std::make_tuple(c.text, c.length, std::string(needle), rule);
  auto found = known.find(key);
  if (found == known.end())
    found = known
                .emplace(key, CountOccurrencesThroughTerminator(
                                  std::string_view(c.text, static_cast<std::size_t>(c.length)), needle, rule))
                .first;
  return found->second;
}

}  // namespace sweep
