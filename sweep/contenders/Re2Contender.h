#pragma once
// RE2 (Debian's libre2-dev): the needle is compiled once per case, outside the
// timed loop, as a literal on Latin-1 text (the random texts are no UTF-8);
// each timed call is one unanchored RE2::Match over the whole text asking for
// the match's bounds. The result is the match's start address, or null. The
// caseless variant folds as RE2 does on Latin-1: the ASCII letters and the
// Latin-1 letters 0xC0-0xDE with 0xE0-0xFE (not 0xD7 and 0xF7). A needle
// RE2 cannot compile (a program past its memory budget) is refused with
// RE2's message.
#include <re2/re2.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "sweep/contenders/Support.h"

namespace contender {

template <bool Caseless>
struct Re2Search {
  static constexpr std::string_view Name = Caseless ? "re2_ci" : "re2";
  static constexpr ContenderKind Kind = ContenderKind::Prebuilt;
  // Where a long needle's automaton states outgrow the DFA's memory budget,
  // RE2 falls back to its NFA, which steps through the needle's states at
  // every text byte.
  static const char* Quadratic() { return "past its DFA's memory, its NFA steps through the needle at every byte"; }
  static constexpr Match Rule = Caseless ? Match::Latin1Fold : Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case& c) {
    return LibraryRefusal(c, Caseless, [](const Case& needle) { Compile(needle); });
  }
  static std::shared_ptr<const RE2> Compile(const Case& c) {
    RE2::Options options;
    options.set_literal(true);
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_case_sensitive(!Caseless);
    options.set_log_errors(false);
    auto compiled =
        std::make_shared<const RE2>(re2::StringPiece(c.needle, static_cast<std::size_t>(c.needleLength)), options);
    if (!compiled->ok()) throw std::runtime_error("RE2: " + compiled->error());
    return compiled;
  }
  static auto Prepare(const Case& c) {
    return [compiled = Compile(c), length = static_cast<std::size_t>(c.length)](const char* text) {
      re2::StringPiece match;
      const bool found = compiled->Match(re2::StringPiece(text, length), 0, length, RE2::UNANCHORED, &match, 1);
      return found ? AsResult(match.data()) : AsResult(static_cast<const char*>(nullptr));
    };
  }
  // Match's own starting position, over the whole text.
  static auto PrepareFrom(const Case& c) {
    return [compiled = Compile(c), length = static_cast<std::size_t>(c.length)](const char* text, int32_t from) {
      re2::StringPiece match;
      const bool found = compiled->Match(re2::StringPiece(text, length), static_cast<std::size_t>(from), length,
                                         RE2::UNANCHORED, &match, 1);
      return found ? static_cast<int64_t>(match.data() - text) : int64_t{-1};
    };
  }
};
using Re2 = Re2Search<false>;
using Re2Caseless = Re2Search<true>;
static_assert(Contender<Re2>);
static_assert(Contender<Re2Caseless>);

}  // namespace contender
