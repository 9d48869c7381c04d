#include "search/scan/InstrCi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>

#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/PaddedString.h"
#include "testsupport/TestStrings.h"
#include "testsupport/reference/InstrCiReference.h"

namespace {

constexpr int32_t None = -1;  // expected offset meaning "no occurrence" (null result)

struct Case {
  const char* text;
  const char* pattern;
  int32_t start;
  int32_t mode;
  int32_t expected;  // 0-based offset of the result, or None
};

// clang-format off
const Case Cases[] = {
  {SearchText, ShortPatternCi, 1, 1, 2619}, {SearchText, ShortPatternCi, 1, 2, 2619},
  {SearchText, LongPatternCi, 1, 1, 2619}, {SearchText, LongPatternCi, 1, 2, 2619},
  {SearchText, ShortPatternCi, 1, 0, None}, {SearchText, LongPatternCi, 1, 0, None},
  {"pigs have WINGS and wings", "Wings", 1, 1, 10}, {"pigs have WINGS and wings", "Wings", 1, 2, 20},
  {"pigs have WINGS and wings", "Wings", 1, 3, 20}, {"pigs have WINGS and wings", "Wings", 1, -1, 20},
  {"pigs have WINGS and wings", "Wings", 1, INT32_MIN, 20}, {"pigs have WINGS and wings", "Wings", 1, 0, None},
  {"AB", "ab", 1, 1, 0}, {"AB", "ab", 1, 2, None},
  {"abcabc", "bc", 1, 0, 1}, {"abcabc", "bc", 2, 0, 1}, {"abcabc", "bc", 3, 0, 4},
  {"abcabc", "bc", 4, 0, 4}, {"abcabc", "bc", 5, 0, 4}, {"abcabc", "bc", 6, 0, None},
  {"abcabc", "bc", 7, 0, None},                                        // start at the terminator
  // One-byte patterns: their terminator is the pair's second byte.
  {"xa ya", "a", 1, 0, 4}, {"xa ya", "a", 1, 2, 4}, {"xaya", "a", 1, 0, 3},
  {"xAbA", "a", 1, 2, 3}, {"xAbA", "a", 1, 0, None}, {"xa ya", "a", 1, 1, 1}, {"xa", "a", 1, 1, 1},
  {"a", "a", 1, 0, 0}, {"A", "a", 1, 1, 0},
  // Mode 1 folds the text's terminator to a space.
  {"have wings", "wings ", 1, 1, 5}, {"have wings", "wings ", 1, 0, None}, {"have wings", "wings ", 1, 2, None},
  {"have wings", "wings x", 1, 1, None}, {"have wings", "wings  ", 1, 1, None},
  {"xa", "a ", 1, 1, 1}, {"xa", "a ", 1, 2, None},
  // Non-letters fold too.
  {"x\ty", ")y", 1, 1, 1}, {"x\ty", ")y", 1, 2, 1}, {"x\ty", ")y", 1, 0, None},
  {"\xdf", "\xff", 1, 1, 0}, {"\xdf", "\xff", 1, 0, None}, {"z\x80\xa0", "\xa0\x80", 1, 1, 1},
  {"z\x80\xa0", "\xa0\x80", 1, 2, None}, {"z\x80\x80", "\xa0\x80", 1, 2, 1}, {"@", "`", 1, 2, 0},
  {"wingS", "Wings", 1, 2, None}, {"wingS", "Wings", 1, 1, 0},          // mode 2 folds only the first
  {"aab", "ab", 1, 0, 1}, {"abab", "bab", 1, 0, 1},
  // Empty patterns and empty texts: never found.
  {"abc", "", 1, 0, None}, {"abc", "", 1, 1, None}, {"a b", "", 1, 2, None}, {"", "", 1, 1, None},
  {"", "a", 1, 0, None}, {"", " ", 1, 1, None},
  // Starting offsets outside the text.
  {"abc", "c", 4, 0, None}, {"abc", "c", 5, 0, None}, {"abc", "c", 99, 1, None},
  {"abc", "a", -1, 0, None}, {"abc", "a", INT32_MIN, 1, None}, {"abc", "c", 3, 0, 2},
};
// clang-format on

std::string Describe(const char* text, const char* pattern, int32_t start, int32_t mode) {
  return "text=\"" + std::string(text).substr(0, 80) + "\" pattern=\"" + pattern + "\" start=" + std::to_string(start) +
         " mode=" + std::to_string(mode);
}

int32_t OffsetOf(const char* found, const char* text) {
  return found == nullptr ? None : static_cast<int32_t>(found - text);
}

TEST(InstrCiReference, MatchesTable) {
  for (const Case& c : Cases) {
    InstrCiModel model;
    EXPECT_EQ(OffsetOf(model.Call(c.start, c.text, c.pattern, c.mode), c.text), c.expected)
        << Describe(c.text, c.pattern, c.start, c.mode);
  }
}

// Every row, with the cell checked: set to i + 1 on a find, untouched otherwise.
TEST(InstrCi, MatchesTable) {
  for (const Case& c : Cases) {
    SetInstrCiResumeOffset(12345);
    EXPECT_EQ(OffsetOf(InstrCi(c.start, c.text, c.pattern, c.mode), c.text), c.expected)
        << Describe(c.text, c.pattern, c.start, c.mode);
    EXPECT_EQ(InstrCiResumeOffset(), c.expected == None ? 12345 : c.expected + 1)
        << Describe(c.text, c.pattern, c.start, c.mode);
  }
}

// Every row again at 0..34 bytes of padding before both strings, with the
// pattern planted right after each terminator: an over-read changes results.
TEST(InstrCi, TableAtEveryAlignment) {
  for (const Case& c : Cases) {
    for (size_t pad = 0; pad <= 34; ++pad) {
      const PaddedString text(c.text, pad, "a", c.pattern);
      const PaddedString pattern(c.pattern, pad, "a", c.pattern);
      EXPECT_EQ(OffsetOf(InstrCi(c.start, text.get(), pattern.get(), c.mode), text.get()), c.expected)
          << Describe(c.text, c.pattern, c.start, c.mode) << " pad=" << pad;
    }
  }
}

// Every string hard against an unreadable page: its terminator the last
// readable byte (strings starting at all 16 offsets of a block), or its first
// byte the first readable one. Any over-read crashes.
TEST(InstrCi, GuardPages) {
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (const Case& c : Cases) {
    ForEachGuardedPlacement(textBuffer, patternBuffer, c.text, c.pattern,
                            [&](const char* text, const char* pattern, const std::string& where) {
                              EXPECT_EQ(InstrCi(c.start, text, pattern, c.mode),
                                        InstrCiReference(int64_t{c.start} - 1, text, pattern, c.mode))
                                  << Describe(c.text, c.pattern, c.start, c.mode) << where;
                            });
  }
}

// Start 0 steps through every occurrence, overlapping ones included, then
// keeps returning null with the cell left on the last find.
TEST(InstrCi, ResumeWalk) {
  const char text[] = "aaaa";
  EXPECT_EQ(OffsetOf(InstrCi(1, text, "aa", 0), text), 0);
  EXPECT_EQ(InstrCiResumeOffset(), 1);
  EXPECT_EQ(OffsetOf(InstrCi(0, text, "aa", 0), text), 1);
  EXPECT_EQ(InstrCiResumeOffset(), 2);
  EXPECT_EQ(OffsetOf(InstrCi(0, text, "aa", 0), text), 2);
  EXPECT_EQ(InstrCiResumeOffset(), 3);
  EXPECT_EQ(InstrCi(0, text, "aa", 0), nullptr);
  EXPECT_EQ(InstrCiResumeOffset(), 3);
  EXPECT_EQ(InstrCi(0, text, "aa", 0), nullptr);
  EXPECT_EQ(InstrCiResumeOffset(), 3);
  // A cell past the terminator of the text now given finds nothing and stays.
  SetInstrCiResumeOffset(5);
  EXPECT_EQ(InstrCi(0, text, "a", 1), nullptr);
  EXPECT_EQ(InstrCiResumeOffset(), 5);
  SetInstrCiResumeOffset(-3);
  EXPECT_EQ(InstrCi(0, text, "a", 1), nullptr);
  EXPECT_EQ(InstrCiResumeOffset(), -3);
}

// Folding sets bit 5 of every byte: besides letters, the pairs at the
// capitals' bounds (@ ` Z z [ {), _ and 0x7F, bytes above 0x7F, and the space
// that the folded terminator equals.
const char* const Alphabets[] = {"ab",   "aAb",   "aA ",    "\xff\xdf",      "\x80\xa0\xff",
                                 "\t) ", "wW iI", "@`Zz[{", "_\x7f\xc0\xe0 "};
const int32_t Modes[] = {0, 1, 2, -7};

// Every start position, each call checked against the reference with the
// resume cell, on guarded strings.
TEST(InstrCi, RandomAgainstReference) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (int round = 0; round < 3000; ++round) {
    const std::string alphabet = Alphabets[rng() % std::size(Alphabets)];
    const int32_t mode = Modes[rng() % std::size(Modes)];
    const std::string textString = RandomString(rng, rng() % 301, alphabet);
    const char* text = textBuffer.StringAtEnd(textString);
    const char* pattern = patternBuffer.StringAtEnd(RandomString(rng, 1 + rng() % 8, alphabet));
    const int32_t length = static_cast<int32_t>(textString.size());
    for (int32_t start = 1; start <= length + 2; ++start) {
      InstrCiModel model{static_cast<int32_t>(rng() % 1000)};
      SetInstrCiResumeOffset(model.resume);
      const char* expected = model.Call(start, text, pattern, mode);
      const char* got = InstrCi(start, text, pattern, mode);
      if (got != expected || InstrCiResumeOffset() != model.resume)
        FAIL() << "seed=" << seed << " round=" << round << " " << Describe(text, pattern, start, mode) << " got "
               << OffsetOf(got, text) << " expected " << OffsetOf(expected, text) << " cell " << InstrCiResumeOffset()
               << " expected cell " << model.resume;
    }
  }
}

// Repeated start-0 calls from a random cell walk through the same sequence
// as the reference and end in repeated nulls.
TEST(InstrCi, RandomResumeWalk) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (int round = 0; round < 3000; ++round) {
    const std::string alphabet = Alphabets[rng() % std::size(Alphabets)];
    const int32_t mode = Modes[rng() % std::size(Modes)];
    const std::string textString = RandomString(rng, rng() % 301, alphabet);
    const char* text = textBuffer.StringAtEnd(textString);
    const char* pattern = patternBuffer.StringAtEnd(RandomString(rng, 1 + rng() % 8, alphabet));
    InstrCiModel model{static_cast<int32_t>(rng() % (textString.size() + 1))};
    SetInstrCiResumeOffset(model.resume);
    for (int nulls = 0; nulls < 2;) {
      const char* expected = model.Call(0, text, pattern, mode);
      const char* got = InstrCi(0, text, pattern, mode);
      if (got != expected || InstrCiResumeOffset() != model.resume)
        FAIL() << "seed=" << seed << " round=" << round << " " << Describe(text, pattern, 0, mode) << " got "
               << OffsetOf(got, text) << " expected " << OffsetOf(expected, text) << " cell " << InstrCiResumeOffset()
               << " expected cell " << model.resume;
      if (expected == nullptr) ++nulls;
    }
  }
}

}  // namespace
