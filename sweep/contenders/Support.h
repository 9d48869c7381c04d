#pragma once
// What the contenders share to state their results and refusals: offsets
// and results as 64-bit integers, a refusal by a production library, the
// handles of a production library's C interface, and the reasons a search
// is quadratic that several of them give.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "sweep/contenders/Contract.h"

// Offsets as PrepareFrom returns them: a pointer into the text, or -1 for null.
inline int64_t OffsetOf(const char* text, const char* found) { return found ? found - text : -1; }
// The same for an iterator search over [text, end), which returns end for none.
inline int64_t OffsetOf(const char* text, const char* found, const char* end) {
  return found == end ? -1 : found - text;
}

// A refusal by the contender's own library: `compile` tries to build its
// searcher or pattern for the case's needle, and throws std::runtime_error
// with the library's message when it cannot (a pattern longer than the
// library takes). Asked once per needle and variant, at registration, so
// that such a case is listed as refused with the library's reason instead
// of failing; the messages are kept to the end of the run.
template <class Compile>
const char* LibraryRefusal(const Case& c, bool variant, Compile compile) {
  static std::map<std::pair<std::string, bool>, std::string> known;
  std::pair<std::string, bool> key{std::string(c.needle, static_cast<std::size_t>(c.needleLength)), variant};
  auto found = known.find(key);
  if (found == known.end()) {
    std::string message;
    try {
      compile(c);
    } catch (const std::runtime_error& e) {
      message = "the library refuses this " + std::to_string(c.needleLength) + "-byte needle: " + e.what();
    }
    found = known.emplace(std::move(key), std::move(message)).first;
  }
  return found->second.empty() ? nullptr : found->second.c_str();
}

// A handle of a production library's C interface, freed by `Free` (its
// hs_free_* or pcre2_*_free) when the owner goes; null is never freed.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* handle) const {
    Free(handle);
  }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

inline int64_t AsResult(const char* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }
inline int64_t AsResult(int32_t value) { return value; }

namespace contender {

// Why a Horspool search is quadratic (Contract.h: Quadratic).
inline constexpr const char* HorspoolWorst = "Horspool: a whole backward verify can end in a shift of 1";

}  // namespace contender
