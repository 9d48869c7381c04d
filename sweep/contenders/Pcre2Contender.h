#pragma once
// PCRE2 (Debian's libpcre2-dev, 8-bit library) with its JIT: the needle is
// compiled once per case, outside the timed loop, as a literal
// (PCRE2_LITERAL), JIT-compiled for complete matches, with match data of its
// own; each timed call is one pcre2_jit_match over the whole text. The result
// is PCRE2's: the match's start offset (ovector[0]), or PCRE2_ERROR_NOMATCH
// (-1). Without PCRE2_UTF and with the built-in character tables, the
// caseless variant folds ASCII letters only. A needle that pcre2_compile
// refuses (a compiled pattern past the library's size limit) is refused with
// PCRE2's message.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "sweep/contenders/Support.h"

namespace contender {
namespace pcre2 {

using Code = Owned<pcre2_code, pcre2_code_free>;

struct Compiled {
  Code code;
  Owned<pcre2_match_data, pcre2_match_data_free> data;
};

// The needle compiled as a literal, or std::runtime_error with PCRE2's
// message: what a refusal asks (Refusal), and the first step of Compile.
inline Code CompileLiteral(const Case& c, bool caseless) {
  int error = 0;
  PCRE2_SIZE at = 0;
  Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.needle), static_cast<PCRE2_SIZE>(c.needleLength),
                          PCRE2_LITERAL | (caseless ? PCRE2_CASELESS : 0u), &error, &at, nullptr));
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::runtime_error(std::string("pcre2_compile: ") + reinterpret_cast<const char*>(message));
  }
  return code;
}

inline std::shared_ptr<const Compiled> Compile(const Case& c, bool caseless) {
  auto compiled = std::make_shared<Compiled>();
  compiled->code = CompileLiteral(c, caseless);
  if (pcre2_jit_compile(compiled->code.get(), PCRE2_JIT_COMPLETE) != 0)
    throw std::runtime_error("pcre2_jit_compile failed (no JIT on this machine?)");
  compiled->data.reset(pcre2_match_data_create_from_pattern(compiled->code.get(), nullptr));
  if (compiled->data == nullptr) throw std::runtime_error("pcre2_match_data_create_from_pattern failed");
  return compiled;
}

}  // namespace pcre2

template <bool Caseless>
struct Pcre2JitSearch {
  static constexpr std::string_view Name = Caseless ? "pcre2_jit_ci" : "pcre2_jit";
  static constexpr ContenderKind Kind = ContenderKind::Prebuilt;
  static const char* Quadratic() { return "it matches the literal afresh from every start its scan proposes"; }
  static constexpr Match Rule = Caseless ? Match::AsciiFold : Match::Exact;
  static constexpr Result Convention = Result::OffsetOrMinusOne;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case& c) {
    // The literal's compile only: a JIT that fails is a failure of the case, not a refusal.
    return LibraryRefusal(c, Caseless, [](const Case& needle) { pcre2::CompileLiteral(needle, Caseless); });
  }
  static auto Prepare(const Case& c) {
    return [compiled = pcre2::Compile(c, Caseless), length = static_cast<PCRE2_SIZE>(c.length)](const char* text) {
      const int rc = pcre2_jit_match(compiled->code.get(), reinterpret_cast<PCRE2_SPTR>(text), length, 0, 0,
                                     compiled->data.get(), nullptr);
      return rc < 0 ? static_cast<int64_t>(rc)
                    : static_cast<int64_t>(pcre2_get_ovector_pointer(compiled->data.get())[0]);
    };
  }
  // The match's own starting offset, over the whole text.
  static auto PrepareFrom(const Case& c) {
    return [compiled = pcre2::Compile(c, Caseless), length = static_cast<PCRE2_SIZE>(c.length)](const char* text,
                                                                                                int32_t from) {
      const int rc = pcre2_jit_match(compiled->code.get(), reinterpret_cast<PCRE2_SPTR>(text), length,
                                     static_cast<PCRE2_SIZE>(from), 0, compiled->data.get(), nullptr);
      return rc < 0 ? int64_t{-1} : static_cast<int64_t>(pcre2_get_ovector_pointer(compiled->data.get())[0]);
    };
  }
};
using Pcre2Jit = Pcre2JitSearch<false>;
using Pcre2JitCaseless = Pcre2JitSearch<true>;
static_assert(Contender<Pcre2Jit>);
static_assert(Contender<Pcre2JitCaseless>);

}  // namespace contender
