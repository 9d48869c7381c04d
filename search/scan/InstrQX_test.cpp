#include "search/scan/InstrQX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "console/Printable.h"
#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/PaddedString.h"
#include "testsupport/reference/InstrQXReference.h"

namespace {

struct Case {
  std::string text;
  std::string pattern;
  int32_t expected;
};

const std::string X40(40, 'x');
const std::string Y40(40, 'y');

// Texts are placed at a 16-byte boundary unless a test says otherwise.
// clang-format off
const Case Cases[] = {
  {SearchText, ShortPattern, 2620}, {SearchText, LongPattern, 2617}, {SearchText, "wingsx", 0},
  {"wiings" + X40, "wings", 0}, {"abbc" + X40, "abc", 0},              // pair, then a repeat of p1
  {"wings are", "wings", 1}, {"xwixwings", "wings", 5},                // in the terminator's block
  {"ab", "ab", 1}, {"xab", "ab", 2}, {std::string(19, 'x') + "gsnn", "gs", 20},
  {std::string(15, 'x') + "wings", "wings", 16},                       // pair across a block boundary
  {std::string(15, 'x') + "ab", "ab", 16}, {std::string(15, 'x') + "a", "ab", 0},
  {std::string(12, 'x') + "abc", "abc", 13},                           // candidate past position 10
  {std::string(11, 'x') + "abcdx", "abcde", 0}, {std::string(11, 'x') + "abcde", "abcde", 12},
  {std::string(14, 'x') + "abcdefg" + X40, "abcdefg", 15},             // quick check into the next block
  {std::string(14, 'x') + "abcdefh" + X40, "abcdefg", 0},
  {std::string(14, 'x') + "abcdef", "abcdefg", 0},                     // full check stops at the terminator
  {"qwiqqwingsq" + std::string(60, 'y'), "wings", 6},
  {"abcdefg", "d", 4}, {"b", "b", 1}, {"abcdefghijklmnop", "z", 0}, {"", "a", 0}, {"", "ab", 0},
  {std::string(16, 'x') + "z", "z", 17}, {std::string(31, 'x'), "x", 1}, {"ab\xff", "\xff", 3},
  {"zz\xff" "aqq\xff" "ab" + Y40, "\xff" "ab", 7}, {"zza\xff" "qqa\xff" "b" + Y40, "a\xff" "b", 7},
  {"\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff" "a", "\xff" "a", 17},
  {"\xff\xff", "\xff\xff\xff", 0}, {"a\xff\xff\xff", "\xff\xff", 2},
  {"abc", "abcd", 0}, {"ab", "abc", 0},                                // pattern longer than the text
  {"aaab", "aab", 2}, {"abababac", "abac", 5}, {"\x80\x81", "\x81", 2},
  {"abc", "", 0}, {"", "", 0},                                         // empty pattern: 0
};
// clang-format on

std::string Describe(const std::string& text, const std::string& pattern) {
  return "text=\"" + Printable(text.substr(0, 80), Utf8::Escaped) + "\" (" + std::to_string(text.size()) +
         " bytes) pattern=\"" + Printable(pattern.substr(0, 80), Utf8::Escaped) + "\"";
}

// A copy of text whose first byte lies `offset` bytes into a 16-byte block.
// The bytes before it and after its terminator hold `filler`, repeated.

TEST(InstrQXReference, MatchesTable) {
  for (const Case& c : Cases)
    EXPECT_EQ(InstrQXReference(1, c.text.c_str(), c.pattern.c_str(), 0), c.expected) << Describe(c.text, c.pattern);
}

TEST(InstrQX, MatchesTable) {
  for (const Case& c : Cases) {
    const PaddedString text(c.text, 0, "y");
    EXPECT_EQ(InstrQX(1, text.get(), c.pattern.c_str(), 0), c.expected) << Describe(c.text, c.pattern);
  }
}

TEST(InstrQX, StartAndModeAreNotRead) {
  for (const Case& c : Cases) {
    const PaddedString text(c.text, 0, "y");
    for (const int32_t arg : {INT32_MIN, -1, 0, 2, 2619, INT32_MAX}) {
      EXPECT_EQ(InstrQX(arg, text.get(), c.pattern.c_str(), 0), c.expected) << Describe(c.text, c.pattern);
      EXPECT_EQ(InstrQX(1, text.get(), c.pattern.c_str(), arg), c.expected) << Describe(c.text, c.pattern);
    }
  }
}

// Every row at each offset within a block and with up to 34 bytes of lead,
// the bytes around the text holding the pattern and zeros: the positions
// before the text in its first block and after its terminator in its last
// one must be ignored. The pattern gets the same treatment.
TEST(InstrQX, TableAtEveryAlignment) {
  for (const Case& c : Cases) {
    const std::string filler = c.pattern + '\0' + c.pattern.substr(0, 1);
    for (size_t pad = 0; pad <= 34; ++pad) {
      const PaddedString text(c.text, pad, filler);
      const PaddedString pattern(c.pattern, pad, c.text.substr(0, 20));
      EXPECT_EQ(InstrQX(1, text.get(), pattern.get(), 0), c.expected) << Describe(c.text, c.pattern) << " pad=" << pad;
    }
  }
}

// Texts whose terminator is the last readable byte, at every length 0..47 (so
// their first byte takes all 16 offsets of a block) and for every row, and
// texts that begin at the first byte after an unreadable page. Patterns end
// at a page too. Any read outside the allowed blocks crashes.
TEST(InstrQX, GuardPages) {
  GuardedBuffer textMemory, patternMemory;
  for (const Case& c : Cases) {
    const char* pattern = patternMemory.StringAtEnd(c.pattern);
    EXPECT_EQ(InstrQX(1, textMemory.StringAtEnd(c.text), pattern, 0), c.expected) << Describe(c.text, c.pattern);
    EXPECT_EQ(InstrQX(1, textMemory.StringAtStart(c.text), pattern, 0), c.expected) << Describe(c.text, c.pattern);
  }
  std::mt19937 random(11);
  for (int length = 0; length < 48; ++length) {
    for (const char* alphabet : {"ab", "a\xff"}) {
      std::string text;
      for (int i = 0; i < length; ++i) text += alphabet[random() % 2];
      for (const std::string& p : {std::string("a"), std::string("b"), std::string("ab"), std::string("ba"),
                                   std::string("\xff"), std::string("a\xff"),
                                   std::string("\xff"
                                               "a"),
                                   std::string("aab"), std::string("abab"), std::string("babab"),
                                   text.substr(length / 2), text.substr(0, length / 3 + 1)}) {
        if (p.empty()) continue;
        const char* pattern = patternMemory.StringAtEnd(p);
        const int32_t expected = InstrQXReference(1, text.c_str(), p.c_str(), 0);
        ASSERT_EQ(InstrQX(1, textMemory.StringAtEnd(text), pattern, 0), expected) << Describe(text, p);
        ASSERT_EQ(InstrQX(1, textMemory.StringAtStart(text), pattern, 0), expected) << Describe(text, p);
      }
    }
  }
}

// Many random texts over small alphabets (with 0xFF and bytes above 0x7F)
// at random offsets within a block; patterns of 1..8 bytes, half of them cut
// from the text so that matches and near-matches are common.
TEST(InstrQX, MatchesReferenceOnRandomTexts) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 random(seed);
  const std::string alphabets[] = {"ab", "abc", "a\xff", "\xff\x80\x01", "ab\xff"};
  for (int round = 0; round < 40000; ++round) {
    const std::string& alphabet = alphabets[round % 5];
    std::string text(random() % 301, ' ');
    for (char& ch : text) ch = alphabet[random() % alphabet.size()];
    std::string pattern(1 + random() % 8, ' ');
    if (random() % 2 != 0 && text.size() >= pattern.size())
      pattern = text.substr(random() % (text.size() - pattern.size() + 1), pattern.size());
    else
      for (char& ch : pattern) ch = alphabet[random() % alphabet.size()];
    const size_t offset = random() % 16;
    const PaddedString placed(text, offset, pattern + '\0');
    ASSERT_EQ(InstrQX(1, placed.get(), pattern.c_str(), 0), InstrQXReference(1, text.c_str(), pattern.c_str(), 0))
        << "seed=" << seed << " round=" << round << " offset=" << offset << " " << Describe(text, pattern);
  }
}

}  // namespace
