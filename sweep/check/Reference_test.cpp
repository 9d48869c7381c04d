// The sweep's reference: every byte rule at the bytes where it changes its
// mind, the text's terminator, and each search routine of the library against
// the reference under the rule the sweep checks that routine with.
#include "sweep/check/Reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "search/search.h"
#include "testsupport/TestStrings.h"

namespace {

constexpr Match Rules[] = {Match::Exact, Match::AsciiFold, Match::Latin1Fold, Match::BitFiveFold, Match::FirstBitFive};
const char* const RuleNames[] = {"Exact", "AsciiFold", "Latin1Fold", "BitFiveFold", "FirstBitFive"};

std::string Hex(const std::string& s) {
  std::string out;
  char buffer[4];
  for (unsigned char c : s) {
    std::snprintf(buffer, sizeof buffer, "%02x ", c);
    out += buffer;
  }
  return out;
}

// One text byte against one needle byte: does each rule take them as equal?
// FirstBitFive is given twice, for the needle's first byte and for a later one.
struct BytePair {
  unsigned char text, needle;
  bool exact, ascii, latin1, bitFive, firstAtZero, firstLater;
};

// clang-format off
const BytePair Pairs[] = {
  // The ASCII capitals' bounds and their neighbours.
  {'A', 'A', 1, 1, 1, 1, 1, 1}, {'A', 'a', 0, 1, 1, 1, 1, 0}, {'Z', 'z', 0, 1, 1, 1, 1, 0},
  {'@', '`', 0, 0, 0, 1, 1, 0}, {'[', '{', 0, 0, 0, 1, 1, 0}, {'_', 0x7F, 0, 0, 0, 1, 1, 0},
  {'@', 'a', 0, 0, 0, 0, 0, 0}, {'Z', '[', 0, 0, 0, 0, 0, 0}, {'z', '{', 0, 0, 0, 0, 0, 0},
  {'a', 'B', 0, 0, 0, 0, 0, 0}, {0x7F, 0x7F, 1, 1, 1, 1, 1, 1},
  // Above 0x7F: the Latin-1 letters 0xC0-0xDE (not 0xD7) pair with 0xE0-0xFE;
  // 0xDF and 0xFF have no partner in Latin-1.
  {0x80, 0xA0, 0, 0, 0, 1, 1, 0}, {0xBF, 0xDF, 0, 0, 0, 0, 0, 0}, {0xC0, 0xE0, 0, 0, 1, 1, 1, 0},
  {0xD6, 0xF6, 0, 0, 1, 1, 1, 0}, {0xD7, 0xF7, 0, 0, 0, 1, 1, 0}, {0xD8, 0xF8, 0, 0, 1, 1, 1, 0},
  {0xDE, 0xFE, 0, 0, 1, 1, 1, 0}, {0xDF, 0xFF, 0, 0, 0, 1, 1, 0}, {0xDE, 0xDF, 0, 0, 0, 0, 0, 0},
  {0xC0, 0xA0, 0, 0, 0, 0, 0, 0}, {0xC0, 0xC0, 1, 1, 1, 1, 1, 1}, {0xFF, 0xFF, 1, 1, 1, 1, 1, 1},
  // The terminator folds to a space under bit five, and to nothing else.
  {0x00, ' ', 0, 0, 0, 1, 1, 0}, {0x00, '@', 0, 0, 0, 0, 0, 0},
};
// clang-format on

// Every rule is symmetric, so each row is checked both ways round.
TEST(Reference, ByteRulesAtTheirEdges) {
  for (const BytePair& p : Pairs) {
    const bool want[] = {p.exact, p.ascii, p.latin1, p.bitFive, p.firstAtZero};
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(std::string(RuleNames[r]) + " text " + Hex(std::string(1, p.text)) + "needle " +
                   Hex(std::string(1, p.needle)));
      EXPECT_EQ(SameByte(p.text, p.needle, Rules[r], 0), want[r]);
      EXPECT_EQ(SameByte(p.needle, p.text, Rules[r], 0), want[r]);
    }
    EXPECT_EQ(SameByte(p.text, p.needle, Match::FirstBitFive, 1), p.firstLater) << Hex({char(p.text), char(p.needle)});
    EXPECT_EQ(SameByte(p.text, p.needle, Match::FirstBitFive, 7), p.firstLater) << Hex({char(p.text), char(p.needle)});
  }
}

struct Search {
  const char* text;
  const char* needle;
  int64_t exact, ascii, latin1, bitFive, firstBitFive;  // expected offsets, -1: none
};

// clang-format off
const Search Searches[] = {
  // The terminator takes part like a text byte: only a bit-five fold meets it,
  // and then only with a needle's space; nothing past it ever matches.
  {"have wings", "wings ", -1, -1, -1, 5, -1},
  {"have wings", "wings  ", -1, -1, -1, -1, -1},
  {"xx ab", "AB ", -1, -1, -1, 3, -1},
  {"a", "a ", -1, -1, -1, 0, -1},
  // An occurrence begins on a text byte, never on the terminator.
  {"ab", " ", -1, -1, -1, -1, -1},
  {"", " ", -1, -1, -1, -1, -1},
  {"", "a", -1, -1, -1, -1, -1},
  {"abc", "abcd", -1, -1, -1, -1, -1},
  // Folds, and the first byte alone folded.
  {"a", "a", 0, 0, 0, 0, 0},
  {"xA", "a", -1, 1, 1, 1, 1},
  {"x\xC0", "\xE0", -1, -1, 1, 1, 1},
  {"aB", "Ab", -1, 0, 0, 0, -1},
  {"Ab", "ab", -1, 0, 0, 0, 0},
  {"x@[", "`{", -1, -1, -1, 1, -1},
  {"x@{", "`{", -1, -1, -1, 1, 1},
  // The leftmost occurrence under each rule.
  {"abAB", "AB", 2, 0, 0, 0, 2},
};
// clang-format on

TEST(Reference, FirstOccurrenceUnderEachRule) {
  for (const Search& s : Searches) {
    const int64_t want[] = {s.exact, s.ascii, s.latin1, s.bitFive, s.firstBitFive};
    for (int r = 0; r < 5; ++r)
      EXPECT_EQ(FirstOccurrence(s.text, s.needle, Rules[r]), want[r])
          << RuleNames[r] << " text \"" << s.text << "\" needle \"" << s.needle << "\"";
  }
}

// The plain definition the mapped search must equal: every offset in turn,
// byte by byte under SameByte, the terminator a 0 after the text (or, when
// it is excluded, nothing after the text).
int64_t ByteByByte(std::string_view text, std::string_view needle, Match match, std::size_t from,
                   Terminator terminator = Terminator::Included) {
  const std::size_t reach = terminator == Terminator::Included ? 1 : 0;
  for (std::size_t at = from; at < text.size(); ++at) {
    std::size_t k = 0;
    while (k < needle.size() && at + k < text.size() + reach) {
      const unsigned char byte = at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
      if (!SameByte(byte, static_cast<unsigned char>(needle[k]), match, k)) break;
      ++k;
    }
    if (k == needle.size()) return static_cast<int64_t>(at);
  }
  return -1;
}

// Seeded random texts over bytes that the rules fold onto each other (a
// needle's space meets the folded terminator), needles cut from them or
// drawn alike: the first occurrence and both counts, through the terminator
// and within the text, agree with the byte-by-byte definition under every
// rule.
TEST(Reference, MappedSearchIsTheByteByByteSearch) {
  const unsigned seed = 2212;
  std::mt19937 rng(seed);
  const std::string alphabet = "aAb @`\xC0\xE0";
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string text = RandomString(rng, rng() % 40, alphabet);
    std::string needle = RandomString(rng, rng() % 7, alphabet);
    if (!text.empty() && rng() % 2) {
      const std::size_t at = rng() % text.size();
      needle = text.substr(at, rng() % (text.size() - at + 1));
      if (rng() % 2) needle += ' ';
    }
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(std::string(RuleNames[r]) + " seed " + std::to_string(seed) + " trial " + std::to_string(trial) +
                   " text " + Hex(text) + "needle " + Hex(needle));
      ASSERT_EQ(FirstOccurrence(text, needle, Rules[r]), ByteByByte(text, needle, Rules[r], 0));
      for (Terminator terminator : {Terminator::Included, Terminator::Excluded}) {
        int64_t count = 0;
        if (!needle.empty())
          for (int64_t at = ByteByByte(text, needle, Rules[r], 0, terminator); at >= 0;
               at = ByteByByte(text, needle, Rules[r], static_cast<std::size_t>(at) + needle.size(), terminator))
            ++count;
        ASSERT_EQ(terminator == Terminator::Included ? CountOccurrencesThroughTerminator(text, needle, Rules[r])
                                                     : CountOccurrencesWithinText(text, needle, Rules[r]),
                  count);
      }
    }
  }
}

// The count the needle rule judges needles by: non-overlapping under every
// rule, folding or not (a match's bytes are not searched again), a match
// ending at the text's last byte at the latest.
TEST(Reference, CountWithinTextLeavesTheTerminatorOut) {
  const struct {
    std::string text, needle;
    Match match;
    int64_t count;
  } cases[] = {
      {"aaaa", "aa", Match::Exact, 2},
      {"aaaaa", "aa", Match::Exact, 2},
      {"abcabc", "abc", Match::Exact, 2},
      {"The the THE", "the", Match::Exact, 1},
      {"The the THE", "the", Match::AsciiFold, 3},
      {"AaAa", "aa", Match::AsciiFold, 2},
      {"aAaAa", "AA", Match::AsciiFold, 2},
      {"ABAbaBab", "abab", Match::AsciiFold, 2},
      {"xxAB", "ab", Match::AsciiFold, 1},
      {"\xc0\xe0", "\xe0", Match::AsciiFold, 1},
      {"\xc0\xe0", "\xe0", Match::Latin1Fold, 2},
      {"\xc0\xe0\xc0", "\xe0\xe0", Match::Latin1Fold, 1},
      {"abc", "abcd", Match::Exact, 0},
      {"abc", "", Match::Exact, 0},
      {std::string("a\0a\0", 4), std::string("a\0", 2), Match::Exact, 2},
      // "c " matches at the end only through the folded terminator.
      {"abc", "c ", Match::BitFiveFold, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CountOccurrencesWithinText(c.text, c.needle, c.match), c.count) << Hex(c.text) << "/ " << Hex(c.needle);
  EXPECT_EQ(CountOccurrencesThroughTerminator("abc", "c ", Match::BitFiveFold), 1);
}

// ---- Each routine against the reference, under the routine's own rule -------

// A routine's answer as a 0-based offset, -1 for none; `refuses` when the
// routine's contract does not take the input (the sweep does not ask it then).
using Text = const std::string&;
struct Routine {
  const char* name;
  Match rule;  // the rule the sweep checks the routine with
  bool (*refuses)(Text text, Text needle);
  int64_t (*search)(Text text, Text needle);
};

bool Never(Text, Text) { return false; }
bool NotShorter(Text t, Text n) { return n.size() >= t.size(); }
bool OneByte(Text, Text n) { return n.size() < 2; }
int64_t FromPosition(int32_t position) { return position > 0 ? position - 1 : -1; }
int64_t FromOffset(int32_t offset) { return offset >= 0 ? offset : -1; }
int64_t FromPointer(const char* found, Text t) { return found ? found - t.c_str() : -1; }
int32_t Size(Text s) { return static_cast<int32_t>(s.size()); }

// clang-format off
const Routine Routines[] = {
  // finstr's "none" is also its "at 0": the texts below never match at 0.
  {"finstr", Match::Exact, Never,
   [](Text t, Text n) -> int64_t { const int32_t r = finstr(0, t.c_str(), n.c_str()); return r > 0 ? r : -1; }},
  {"InstrQX", Match::Exact, Never,
   [](Text t, Text n) { return FromPosition(InstrQX(1, t.c_str(), n.c_str(), 0)); }},
  {"InStringV", Match::Exact, NotShorter,
   [](Text t, Text n) { return FromPosition(InStringV(t.c_str(), n.c_str())); }},
  {"istring", Match::Exact, NotShorter,
   [](Text t, Text n) { return FromPosition(istring(1, t.c_str(), n.c_str())); }},
  {"InstrCi mode 0", Match::Exact, OneByte,
   [](Text t, Text n) { return FromPointer(InstrCi(1, t.c_str(), n.c_str(), 0), t); }},
  {"InstrCi mode 1", Match::BitFiveFold, OneByte,
   [](Text t, Text n) { return FromPointer(InstrCi(1, t.c_str(), n.c_str(), 1), t); }},
  {"InstrCi mode 2", Match::FirstBitFive, OneByte,
   [](Text t, Text n) { return FromPointer(InstrCi(1, t.c_str(), n.c_str(), 2), t); }},
  {"BoyerMoore", Match::Exact, OneByte,
   [](Text t, Text n) { return FromOffset(BoyerMoore(0, t.c_str(), Size(t), n.c_str(), Size(n))); }},
  {"BMKestrum", Match::Exact, Never,
   [](Text t, Text n) { return FromPointer(BMKestrum(t.c_str(), n.c_str()), t); }},
  {"BMiKestrum", Match::AsciiFold, Never,
   [](Text t, Text n) { return FromPointer(BMiKestrum(t.c_str(), n.c_str()), t); }},
};
// clang-format on

// The bytes where some rule changes its mind: the capitals' bounds and their
// neighbours, bit five's partners, the Latin-1 letters' bounds, 0xD7/0xF7,
// 0xDF/0xFF, and the space that a folded terminator equals.
const unsigned char EdgeBytes[] = {' ',  '@',  'A',  'Z',  '[',  '_',  '`',  'a',  'z',  '{',  0x7F, 0x80, 0xA0,
                                   0xBF, 0xC0, 0xD6, 0xD7, 0xD8, 0xDE, 0xDF, 0xE0, 0xF6, 0xF7, 0xF8, 0xFE, 0xFF};

// Every ordered pair of edge bytes (t in the text, n in the needle), in seven
// shapes: n as the needle's first byte, its second (the routines that compare
// a pair first) or a later one, in the middle of the text or at its end, and
// with a needle's space against the terminator. The
// fillers 0x01 and 0x02 are no edge byte nor fold onto one, and no needle
// begins with 0x02, so nothing matches at offset 0.
TEST(Reference, EachRoutineAgreesUnderItsRule) {
  for (const Routine& routine : Routines) {
    for (unsigned char t : EdgeBytes) {
      for (unsigned char n : EdgeBytes) {
        const std::string tb(1, static_cast<char>(t)), nb(1, static_cast<char>(n));
        const std::string shapes[][2] = {
            {"\x02\x01" + tb + "\x01\x02", "\x01" + nb},
            {"\x02\x01" + tb + "\x01\x02", nb + "\x01"},
            {"\x02\x02\x01" + tb, "\x01" + nb},
            {"\x02\x02\x01" + tb, "\x01" + nb + " "},
            {"\x02\x02\x01" + tb, nb + " "},
            {"\x02\x01\x01" + tb + "\x01\x02", "\x01\x01" + nb + "\x01"},
            {"\x02\x02\x01\x01" + tb, "\x01\x01" + nb + " "},
        };
        for (const auto& [text, needle] : shapes) {
          if (routine.refuses(text, needle)) continue;
          ASSERT_EQ(routine.search(text, needle), FirstOccurrence(text, needle, routine.rule))
              << routine.name << " text " << Hex(text) << "needle " << Hex(needle);
        }
      }
    }
  }
}

}  // namespace
