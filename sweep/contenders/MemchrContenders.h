#pragma once
// The Rust memchr crate's substring search (memchr::memmem, built from
// Debian's librust-memchr-dev through the C entry points of
// sweep/contenders/memchr/): its one-shot find, which builds its searcher from
// the needle on every call, and its Finder, built once per case outside the
// timed loop. Both run the crate's packed pair of rare needle bytes on short
// needles and Two-Way behind a rare-byte prefilter on long ones, in AVX2 or
// SSE2 as the processor has them (MemchrContext). Both take lengths and
// return the offset or -1; the crate's time is linear, so nothing is capped.
#include <memory>
#include <string>

#include "sweep/contenders/Support.h"
#include "sweep/contenders/memchr/memchr_search.h"

namespace contender {

// Every member the two share; each adds Name, Kind and its bodies.
struct MemchrSearch {
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::OffsetOrMinusOne;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  // An offset found in the rest of the text from `from` on, as one from the
  // text's start.
  static int64_t FromStart(int32_t from, int64_t found) { return found < 0 ? found : from + found; }
};

struct MemchrMemmem : MemchrSearch {
  static constexpr std::string_view Name = "memchr_memmem";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      return searchbench_memchr_find(text, static_cast<std::size_t>(c.length), c.needle,
                                     static_cast<std::size_t>(c.needleLength));
    };
  }
  // The rest of the text, from `from` on.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      return FromStart(from, searchbench_memchr_find(text + from, static_cast<std::size_t>(c.length - from), c.needle,
                                                     static_cast<std::size_t>(c.needleLength)));
    };
  }
};
static_assert(Contender<MemchrMemmem>);

struct MemchrFinder : MemchrSearch {
  static constexpr std::string_view Name = "memchr_finder";
  static constexpr ContenderKind Kind = ContenderKind::Prebuilt;
  // The case's Finder, freed with the last body that holds it.
  static std::shared_ptr<const SearchbenchMemchrFinder> Build(const Case& c) {
    return {searchbench_memchr_finder_new(c.needle, static_cast<std::size_t>(c.needleLength)),
            [](const SearchbenchMemchrFinder* finder) {
              searchbench_memchr_finder_free(const_cast<SearchbenchMemchrFinder*>(finder));
            }};
  }
  static auto Prepare(const Case& c) {
    return [finder = Build(c), length = static_cast<std::size_t>(c.length)](const char* text) {
      return searchbench_memchr_finder_find(finder.get(), text, length);
    };
  }
  // The rest of the text, from `from` on, with the same Finder.
  static auto PrepareFrom(const Case& c) {
    return [finder = Build(c), length = c.length](const char* text, int32_t from) {
      return FromStart(
          from, searchbench_memchr_finder_find(finder.get(), text + from, static_cast<std::size_t>(length - from)));
    };
  }
};
static_assert(Contender<MemchrFinder>);

// The run's context: the crate's version and how it was built, and the
// vectors its searches take on this processor.
inline std::string MemchrContext() {
  return std::string(SWEEP_MEMCHR_BUILD) + "; searches in " + searchbench_memchr_vectors();
}

}  // namespace contender
