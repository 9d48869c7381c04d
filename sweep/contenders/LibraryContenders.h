#pragma once
// The searches of the C and C++ libraries, called as a program would call
// them, and the floor. The library searches are called under names bound to
// glibc's symbols, so that the compiler cannot fold or hoist them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/library_search.h"
#include "sweep/contenders/Support.h"
#include "sweep/machine/LibcVariant.h"

namespace contender {

struct Strstr {
  static constexpr std::string_view Name = "strstr";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  // glibc's AVX-512 strstr checks a pair of the needle's bytes a vector at a
  // time and verifies each candidate afresh; its other variants are Two-Way.
  static const char* Quadratic() {
    static const bool vectorPairs = StrstrVariant(ReadStrstrFacts()).rfind("AVX-512", 0) == 0;
    return vectorPairs ? "glibc's AVX-512 strstr, the variant this process runs, verifies each pair candidate afresh"
                       : nullptr;
  }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(CrtStrStr(text, needle)); };
  }
  // From the pointer past the previous match: the rest is a zero-terminated text.
  static auto PrepareFrom(const Case& c) {
    return
        [needle = c.needle](const char* text, int32_t from) { return OffsetOf(text, CrtStrStr(text + from, needle)); };
  }
};
static_assert(Contender<Strstr>);

struct Memmem {
  static constexpr std::string_view Name = "memmem";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      return AsResult(static_cast<const char*>(
          CrtMemMem(text, static_cast<std::size_t>(c.length), c.needle, static_cast<std::size_t>(c.needleLength))));
    };
  }
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      return OffsetOf(text, static_cast<const char*>(CrtMemMem(text + from, static_cast<std::size_t>(c.length - from),
                                                               c.needle, static_cast<std::size_t>(c.needleLength))));
    };
  }
};
static_assert(Contender<Memmem>);

struct StringViewFind {
  static constexpr std::string_view Name = "string_view_find";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  // libstdc++ finds the needle's first byte, then compares the whole needle there.
  static const char* Quadratic() { return "it compares the needle afresh at every offset whose first byte matches"; }
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::Npos;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      const std::string_view haystack(text, static_cast<std::size_t>(c.length));
      return static_cast<int64_t>(haystack.find(std::string_view(c.needle, static_cast<std::size_t>(c.needleLength))));
    };
  }
  // find's own starting position.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      const std::string_view haystack(text, static_cast<std::size_t>(c.length));
      const std::size_t at = haystack.find(std::string_view(c.needle, static_cast<std::size_t>(c.needleLength)),
                                           static_cast<std::size_t>(from));
      return at == std::string_view::npos ? int64_t{-1} : static_cast<int64_t>(at);
    };
  }
};
static_assert(Contender<StringViewFind>);

// std::search with a Boyer-Moore-Horspool searcher built on every call, as
// the library's skip-table routines build their tables on every call.
// Beyond 4 KiB the build costs nothing beside the search and the figures
// are those of the prebuilt searcher, so it is swept up to 4 KiB only.
struct HorspoolPerCall {
  static constexpr std::string_view Name = "std_search_bmh_call";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static const char* Quadratic() { return HorspoolWorst; }
  static constexpr int32_t SizeLimit = 4096;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::IteratorOrEnd;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [c](const char* text) {
      const std::boyer_moore_horspool_searcher searcher(c.needle, c.needle + c.needleLength);
      return AsResult(std::search(text, text + c.length, searcher));
    };
  }
  // The rest of the text, the searcher built on every call as above.
  static auto PrepareFrom(const Case& c) {
    return [c](const char* text, int32_t from) {
      const std::boyer_moore_horspool_searcher searcher(c.needle, c.needle + c.needleLength);
      return OffsetOf(text, std::search(text + from, text + c.length, searcher), text + c.length);
    };
  }
};
static_assert(Contender<HorspoolPerCall>);

// The floor: glibc strlen reads the text once, up to its terminator, and
// searches nothing. No search that must look at every byte can be faster;
// every figure of the summary is also given as a multiple of this one.
struct FloorStrlen {
  static constexpr std::string_view Name = "floor_strlen";
  static constexpr ContenderKind Kind = ContenderKind::Floor;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::BytesRead;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case&) {
    return [](const char* text) { return static_cast<int64_t>(CrtStrLen(text)); };
  }
};
static_assert(Contender<FloorStrlen>);

struct Strcasestr {
  static constexpr std::string_view Name = "strcasestr";
  static constexpr ContenderKind Kind = ContenderKind::Library;
  static constexpr Match Rule = Match::AsciiFold;  // the program keeps the C locale
  static constexpr Result Convention = Result::PointerOrNull;
  static constexpr Input Takes = Input::ZeroTerminated;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) {
    return [needle = c.needle](const char* text) { return AsResult(StrStrIA(text, needle)); };
  }
  static auto PrepareFrom(const Case& c) {
    return
        [needle = c.needle](const char* text, int32_t from) { return OffsetOf(text, StrStrIA(text + from, needle)); };
  }
};
static_assert(Contender<Strcasestr>);

}  // namespace contender
