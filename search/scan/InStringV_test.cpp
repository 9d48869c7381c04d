#include "search/scan/InStringV.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/PaddedString.h"
#include "testsupport/TestStrings.h"
#include "testsupport/reference/InStringVReference.h"

namespace {

struct Case {
  const char* text;
  const char* pattern;
  int32_t expected;
};

// clang-format off
const Case Cases[] = {
  {SearchText, ShortPattern, 2620}, {SearchText, LongPattern, 2617},
  {"abcabc", "bc", 2},
  {"abc", "abc", -1}, {"abc", "abcd", -1},                  // not shorter than the text
  {"", "x", -1}, {"", "", -1},                              // empty text, even with empty pattern
  {"abc", "c", 3}, {"abc", "bc", 2}, {"abcd", "abc", 1}, {"ab", "a", 1}, {"abc", "x", 0},
  {"zzaaa", "abc", 0}, {"xaaaa", "aabc", 0},                // failed candidates at the last offsets
  {"abc", "", 0}, {"a", "", 0},                             // empty pattern never found
  {"aaab", "aab", 2}, {"abcxbc", "xbc", 4}, {"xbcabc", "abc", 4},
  {"\xff\x80\xff", "\x80\xff", 2}, {"ab\x01", "\x01", 3},
};
// clang-format on

std::string Describe(const char* text, const char* pattern) {
  return "text=\"" + std::string(text).substr(0, 80) + "\" pattern=\"" + pattern + "\"";
}

TEST(InStringVReference, MatchesTable) {
  for (const Case& c : Cases)
    EXPECT_EQ(InStringVReference(c.text, c.pattern), c.expected) << Describe(c.text, c.pattern);
}

TEST(InStringV, MatchesTable) {
  for (const Case& c : Cases) EXPECT_EQ(InStringV(c.text, c.pattern), c.expected) << Describe(c.text, c.pattern);
}

// Every row again at 0..34 bytes of padding before both strings, with the
// pattern planted right after each terminator: an over-read changes results.
TEST(InStringV, TableAtEveryAlignment) {
  for (const Case& c : Cases) {
    for (size_t pad = 0; pad <= 34; ++pad) {
      const PaddedString text(c.text, pad, "a", c.pattern);
      const PaddedString pattern(c.pattern, pad, "a", c.pattern);
      EXPECT_EQ(InStringV(text.get(), pattern.get()), c.expected) << Describe(c.text, c.pattern) << " pad=" << pad;
    }
  }
}

// Every string hard against an unreadable page: its terminator the last
// readable byte (strings starting at all 16 offsets of a block), or its first
// byte the first readable one. Any over-read crashes.
TEST(InStringV, GuardPages) {
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (const Case& c : Cases) {
    ForEachGuardedPlacement(textBuffer, patternBuffer, c.text, c.pattern,
                            [&](const char* text, const char* pattern, const std::string& where) {
                              EXPECT_EQ(InStringV(text, pattern), InStringVReference(text, pattern))
                                  << Describe(c.text, c.pattern) << where;
                            });
  }
}

TEST(InStringV, RandomAgainstReference) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  const char* alphabets[] = {"ab", "abc", "a\xff"};
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (int round = 0; round < 20000; ++round) {
    const std::string alphabet = alphabets[rng() % 3];
    const std::string textString = RandomString(rng, rng() % 301, alphabet);
    const char* text = textBuffer.StringAtEnd(textString);
    const char* pattern = patternBuffer.StringAtEnd(RandomString(rng, rng() % 9, alphabet));
    const int32_t expected = InStringVReference(text, pattern);
    const int32_t got = InStringV(text, pattern);
    if (got != expected)
      FAIL() << "seed=" << seed << " round=" << round << " " << Describe(text, pattern) << " got " << got
             << " expected " << expected;
  }
}

}  // namespace
