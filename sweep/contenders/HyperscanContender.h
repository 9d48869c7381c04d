#pragma once
// Hyperscan (Debian's libhyperscan-dev) in block mode: the needle is compiled
// once per case, outside the timed loop, as a pure literal (hs_compile_lit),
// with the scratch space it needs; each timed call is one hs_scan of the
// whole text whose match callback stops the scan at the first match.
// Hyperscan reports a match by its end offset, and for a literal the match
// that ends first is the one that begins first, so the result is the end
// offset of the first occurrence, or -1. The caseless variant folds ASCII
// letters only. A needle that hs_compile_lit refuses (one longer than its
// pattern length limit) is refused with Hyperscan's message.
#include <hs/hs.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "sweep/contenders/Support.h"

namespace contender {
namespace hyperscan {

struct Compiled {
  Owned<hs_database_t, hs_free_database> database;
  Owned<hs_scratch_t, hs_free_scratch> scratch;
};

inline std::shared_ptr<const Compiled> Compile(const Case& c, bool caseless) {
  auto compiled = std::make_shared<Compiled>();
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_lit(c.needle, caseless ? HS_FLAG_CASELESS : 0, static_cast<std::size_t>(c.needleLength), HS_MODE_BLOCK,
                     nullptr, &database, &error) != HS_SUCCESS) {
    const std::string message = std::string("hs_compile_lit: ") + (error ? error->message : "failed");
    hs_free_compile_error(error);
    throw std::runtime_error(message);
  }
  compiled->database.reset(database);
  hs_scratch_t* scratch = nullptr;
  if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS) throw std::runtime_error("hs_alloc_scratch failed");
  compiled->scratch.reset(scratch);
  return compiled;
}

// The match callback: keeps the end offset and stops the scan.
inline int StopAtFirst(unsigned int, unsigned long long, unsigned long long to, unsigned int, void* context) {
  *static_cast<int64_t*>(context) = static_cast<int64_t>(to);
  return 1;
}

}  // namespace hyperscan

template <bool Caseless>
struct HyperscanSearch {
  static constexpr std::string_view Name = Caseless ? "hyperscan_ci" : "hyperscan";
  static constexpr ContenderKind Kind = ContenderKind::Prebuilt;
  // On the adversarial families its time per byte grows with the needle's
  // length where every offset nearly matches (results/adversarial-families.csv).
  static const char* Quadratic() { return "its confirm of a long literal grows with the needle at every near match"; }
  static constexpr Match Rule = Caseless ? Match::AsciiFold : Match::Exact;
  static constexpr Result Convention = Result::EndOffsetOrMinusOne;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case& c) {
    return LibraryRefusal(c, Caseless, [](const Case& needle) { hyperscan::Compile(needle, Caseless); });
  }
  static auto Prepare(const Case& c) {
    return
        [compiled = hyperscan::Compile(c, Caseless), length = static_cast<unsigned int>(c.length)](const char* text) {
          int64_t end = -1;
          hs_scan(compiled->database.get(), text, length, 0, compiled->scratch.get(), hyperscan::StopAtFirst, &end);
          return end;
        };
  }
  // A scan of the rest of the text: block mode has no starting offset, and
  // the set-up of each scan is part of what counting costs.
  static auto PrepareFrom(const Case& c) {
    return [compiled = hyperscan::Compile(c, Caseless), length = c.length, needleLength = c.needleLength](
               const char* text, int32_t from) {
      int64_t end = -1;
      hs_scan(compiled->database.get(), text + from, static_cast<unsigned int>(length - from), 0,
              compiled->scratch.get(), hyperscan::StopAtFirst, &end);
      return end < 0 ? int64_t{-1} : from + end - needleLength;
    };
  }
};
using Hyperscan = HyperscanSearch<false>;
using HyperscanCaseless = HyperscanSearch<true>;
static_assert(Contender<Hyperscan>);
static_assert(Contender<HyperscanCaseless>);

}  // namespace contender
