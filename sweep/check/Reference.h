#pragma once
// The sweep's own answer for every case: a plain search that tries each
// offset in turn and compares the needle there whole, under the notion of
// "equal bytes" of the contender being checked. It is obviously right, which
// is all it has to be, and it runs once per case, outside the timed loop.
//
// Every rule takes two bytes as equal when one map of bytes gives both the
// same value (FirstBitFive: one map for the needle's first byte, another for
// the rest). So the text and the needle are mapped once (the text copied
// only where the map changes bytes), and each offset's compare is a memcmp
// of the mapped bytes: still every offset in turn and the needle whole, but
// fast enough that the adversarial families' worst case (a 4096-byte needle
// compared through at each offset of 1 MiB) takes a fraction of a second per
// rule instead of seconds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sweep/contenders/Contract.h"

inline unsigned char AsciiLower(unsigned char byte) {
  return static_cast<unsigned char>(byte - 'A') < 26 ? static_cast<unsigned char>(byte + 0x20) : byte;
}

inline unsigned char Latin1Lower(unsigned char byte) {
  if (static_cast<unsigned char>(byte - 0xC0) < 0x1F && byte != 0xD7) return static_cast<unsigned char>(byte + 0x20);
  return AsciiLower(byte);
}

inline bool SameByte(unsigned char text, unsigned char needle, Match match, std::size_t index) {
  switch (match) {
    case Match::Exact:
      return text == needle;
    case Match::AsciiFold:
      return AsciiLower(text) == AsciiLower(needle);
    case Match::Latin1Fold:
      return Latin1Lower(text) == Latin1Lower(needle);
    case Match::BitFiveFold:
      return (text | 0x20) == (needle | 0x20);
    case Match::FirstBitFive:
      return index == 0 ? (text | 0x20) == (needle | 0x20) : text == needle;
  }
  return false;
}

// The map of a rule: the byte that stands for `byte` under it (at needle
// index `index`, which only FirstBitFive looks at). SameByte(t, n, rule, k)
// holds exactly when both map to the same byte at k.
inline unsigned char Mapped(unsigned char byte, Match match, std::size_t index) {
  switch (match) {
    case Match::Exact:
      return byte;
    case Match::AsciiFold:
      return AsciiLower(byte);
    case Match::Latin1Fold:
      return Latin1Lower(byte);
    case Match::BitFiveFold:
      return static_cast<unsigned char>(byte | 0x20);
    case Match::FirstBitFive:
      return index == 0 ? static_cast<unsigned char>(byte | 0x20) : byte;
  }
  return byte;
}

// Whether the byte after the text, its terminator, takes part in compares:
// as a search that reads a zero-terminated text to its terminator lets it
// (Included), or not (Excluded: every occurrence lies wholly in the text).
enum class Terminator { Included, Excluded };

// A needle mapped under a rule, and the text it is searched in: mapped too,
// in a copy of its own, unless the rule maps text bytes to themselves (Exact,
// and FirstBitFive past the needle's first byte), when the text is read as
// it is. The terminator's mapped value stands for the byte after the text.
class MappedSearch {
 public:
  MappedSearch(std::string_view text, std::string_view needle, Match match, Terminator terminator)
      : raw_(text), match_(match), reach_(terminator == Terminator::Included ? 1 : 0) {
    const bool identity = match == Match::Exact || match == Match::FirstBitFive;
    if (!identity) {
      copy_.resize(text.size());
      for (std::size_t i = 0; i < text.size(); ++i)
        copy_[i] = static_cast<char>(Mapped(static_cast<unsigned char>(text[i]), match, 1));
    }
    text_ = identity ? text.data() : copy_.data();
    terminator_ = static_cast<char>(Mapped(0, match, 1));
    needle_.resize(needle.size());
    for (std::size_t i = 0; i < needle.size(); ++i)
      needle_[i] = static_cast<char>(Mapped(static_cast<unsigned char>(needle[i]), match, 1));
    if (!needle.empty()) first_ = Mapped(static_cast<unsigned char>(needle[0]), match, 0);
  }

  // The first offset at or after `from` where the needle occurs, or -1. An
  // occurrence begins on a text byte and ends at the terminator at the
  // latest (Included) or at the text's last byte (Excluded): nothing past
  // the terminator ever matches.
  int64_t FirstFrom(std::size_t from) const {
    const std::size_t length = raw_.size(), n = needle_.size();
    for (std::size_t at = from; at < length && at + n <= length + reach_; ++at) {
      if (n == 0) return static_cast<int64_t>(at);
      if (Mapped(static_cast<unsigned char>(raw_[at]), match_, 0) != first_) continue;
      // Needle bytes 1 to n-1 against the text's from at + 1; the last of
      // them lies on the terminator when the window reaches it.
      const bool reachesEnd = at + n == length + 1;
      const std::size_t inText = reachesEnd ? n - 2 : n - 1;
      if (std::memcmp(text_ + at + 1, needle_.data() + 1, inText) == 0 &&
          (!reachesEnd || needle_[n - 1] == terminator_))
        return static_cast<int64_t>(at);
    }
    return -1;
  }

 private:
  std::string_view raw_;
  Match match_;
  std::size_t reach_;  // how far past the text an occurrence may end: 1 byte (the terminator) or none
  std::string copy_;
  const char* text_ = nullptr;
  char terminator_ = 0;
  std::string needle_;
  unsigned char first_ = 0;
};

// 0-based offset of the first occurrence of needle in text, or -1.
//
// The text is taken as zero-terminated: the byte at offset size() is its
// terminator and takes part in compares like any other byte, so that a
// bit-five fold meets its one oddity (a needle's space matches the folded
// terminator) exactly as InstrCi does. Nothing past the terminator ever
// matches. Under the other rules a 0 never equals a needle byte, so for them
// this is the ordinary search. An occurrence must begin on a text byte.
inline int64_t FirstOccurrence(std::string_view text, std::string_view needle, Match match) {
  return MappedSearch(text, needle, match, Terminator::Included).FirstFrom(0);
}

// The number of non-overlapping occurrences of needle in text, found as a
// program counting them would: each search starting just past the previous
// match, under `match`, the terminator taking part or not. An empty needle
// counts 0.
inline int64_t CountOccurrences(std::string_view text, std::string_view needle, Match match, Terminator terminator) {
  if (needle.empty()) return 0;
  const MappedSearch search(text, needle, match, terminator);
  int64_t count = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    const int64_t found = search.FirstFrom(at);
    if (found < 0) break;
    ++count;
    at = static_cast<std::size_t>(found) + needle.size();
  }
  return count;
}

// The count the every-occurrence cases are checked against: with the same
// rule and terminator as FirstOccurrence, as a search that reads the
// terminator would find them.
inline int64_t CountOccurrencesThroughTerminator(std::string_view text, std::string_view needle, Match match) {
  return CountOccurrences(text, needle, match, Terminator::Included);
}

// The count of occurrences wholly inside the text, which the needle rule
// (inputs/Needles.h) judges a needle by: the terminator takes no part.
inline int64_t CountOccurrencesWithinText(std::string_view text, std::string_view needle, Match match) {
  return CountOccurrences(text, needle, match, Terminator::Excluded);
}
