#pragma once
// The sweep's own answer for every case: a plain search that tries each
// offset in turn and compares byte by byte, under the notion of "equal bytes"
// of the contender being checked. It is slow and obviously right, which is
// all it has to be: it runs once per case, outside the timed loop.
#include <cstddef>
#include <cstdint>
#include <string_view>

// How a contender decides that a text byte matches a needle byte.
enum class Match {
  Exact,        // equal bytes
  AsciiFold,    // equal once A-Z are turned into a-z (strcasestr in the C locale, BMiKestrum,
                // Hyperscan and PCRE2 caseless)
  Latin1Fold,   // AsciiFold, and the Latin-1 letters 0xC0-0xDE (not 0xD7) equal to the same
                // byte + 0x20 (RE2 caseless on Latin-1 text)
  BitFiveFold,  // equal once both have bit 5 set, every byte value (InstrCi, mode 1)
  FirstBitFive  // the needle's first byte as BitFiveFold, the rest exact (InstrCi, mode 2)
};

// The rule as the run's context names it ("match NAME"), for the summary.
inline constexpr std::string_view MatchName(Match match) {
  switch (match) {
    case Match::Exact:
      return "exact";
    case Match::AsciiFold:
      return "ascii";
    case Match::Latin1Fold:
      return "latin-1";
    case Match::BitFiveFold:
      return "bit 5";
    case Match::FirstBitFive:
      return "first byte bit 5";
  }
  return "";
}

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

// 0-based offset of the first occurrence of needle in text, or -1.
//
// The text is taken as zero-terminated: the byte at offset size() is its
// terminator and takes part in compares like any other byte, so that a
// bit-five fold meets its one oddity (a needle's space matches the folded
// terminator) exactly as InstrCi does. Nothing past the terminator ever
// matches. Under the other rules a 0 never equals a needle byte, so for them
// this is the ordinary search. An occurrence must begin on a text byte.
inline int64_t FirstOccurrence(std::string_view text, std::string_view needle, Match match) {
  const std::size_t length = text.size();
  for (std::size_t at = 0; at < length; ++at) {
    std::size_t k = 0;
    while (k < needle.size() && at + k <= length) {
      const unsigned char byte = at + k < length ? static_cast<unsigned char>(text[at + k]) : 0;
      if (!SameByte(byte, static_cast<unsigned char>(needle[k]), match, k)) break;
      ++k;
    }
    if (k == needle.size()) return static_cast<int64_t>(at);
  }
  return -1;
}

// The number of non-overlapping occurrences of needle in text, found as a
// program counting them would: each search starting just past the previous
// match, under the same rule and terminator as FirstOccurrence. An empty
// needle counts 0.
inline int64_t CountOccurrencesFrom(std::string_view text, std::string_view needle, Match match) {
  if (needle.empty()) return 0;
  int64_t count = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    const int64_t found = FirstOccurrence(text.substr(at), needle, match);
    if (found < 0) break;
    ++count;
    at += static_cast<std::size_t>(found) + needle.size();
  }
  return count;
}
