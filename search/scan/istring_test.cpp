#include "search/scan/istring.h"

#include <gtest/gtest.h>

#include <climits>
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
  int32_t start;
  int32_t expected;
};

// clang-format off
const Case Cases[] = {
  {SearchText, ShortPattern, 1, 2620},
  {"abcabc", "bc", INT32_MIN, -2}, {"abcabc", "bc", -1, -2}, {"abcabc", "bc", 0, -2},
  {"abcabc", "bc", 1, 2}, {"abcabc", "bc", 2, 2},
  {"abcabc", "bc", 3, 5}, {"abcabc", "bc", 4, 5}, {"abcabc", "bc", 5, 5},  // 5: only the last offset
  {"abcabc", "bc", 6, -2}, {"abcabc", "bc", INT32_MAX, -2},
  {"abc", "abc", 1, -1}, {"abcd", "abcd", 2, -1},            // equal lengths are refused
  {"abc", "abcd", 1, -1}, {"abc", "abcd", 9, -1}, {"abc", "abcd", 0, -2},
  {"", "x", 0, -2}, {"", "x", 2, -1}, {"", "", 1, -1}, {"", "", 0, -2},
  {"abc", "c", 1, 3}, {"abc", "bc", 1, 2}, {"abcd", "abc", 1, 1}, {"ab", "a", 1, 1},
  {"abc", "x", 1, 0}, {"abc", "c", 3, 3}, {"abc", "a", 2, 0},
  {"zzaaa", "abc", 1, 0}, {"xaaaa", "aabc", 1, 0},          // failed candidates at the last offsets
  {"abc", "", 1, 0}, {"abc", "", 4, 0}, {"abc", "", 5, -2}, {"abc", "", 0, -2},
  {"aaab", "aab", 1, 2}, {"abcxbc", "xbc", 1, 4},            // overlap; last byte matches first
  {"abcabc", "abc", 2, 4}, {"\xff\x80\xff", "\x80\xff", 1, 2},
};
// clang-format on

std::string Describe(const char* text, const char* pattern, int32_t start) {
  return "text=\"" + std::string(text).substr(0, 80) + "\" pattern=\"" + pattern + "\" start=" + std::to_string(start);
}

TEST(IstringReference, MatchesTable) {
  for (const Case& c : Cases)
    EXPECT_EQ(IstringReference(c.start, c.text, c.pattern), c.expected) << Describe(c.text, c.pattern, c.start);
}

TEST(Istring, MatchesTable) {
  for (const Case& c : Cases)
    EXPECT_EQ(istring(c.start, c.text, c.pattern), c.expected) << Describe(c.text, c.pattern, c.start);
}

// Every row again at 0..34 bytes of padding before the text (so all
// alignments), with the pattern itself planted right after the terminators:
// reading past either terminator would change some result.
TEST(Istring, TableAtEveryAlignment) {
  for (const Case& c : Cases) {
    for (size_t pad = 0; pad <= 34; ++pad) {
      const PaddedString text(c.text, pad, "a", c.pattern);
      const PaddedString pattern(c.pattern, pad, "a", c.pattern);
      EXPECT_EQ(istring(c.start, text.get(), pattern.get()), c.expected)
          << Describe(c.text, c.pattern, c.start) << " pad=" << pad;
    }
  }
}

// Every string hard against an unreadable page: its terminator the last
// readable byte (strings starting at all 16 offsets of a block), or its first
// byte the first readable one. Any over-read crashes.
TEST(Istring, GuardPages) {
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (const Case& c : Cases) {
    ForEachGuardedPlacement(textBuffer, patternBuffer, c.text, c.pattern,
                            [&](const char* text, const char* pattern, const std::string& where) {
                              EXPECT_EQ(istring(c.start, text, pattern), IstringReference(c.start, text, pattern))
                                  << Describe(c.text, c.pattern, c.start) << where;
                            });
  }
}

TEST(Istring, RandomAgainstReference) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  const char* alphabets[] = {"ab", "abc", "a\xff"};
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (int round = 0; round < 1500; ++round) {
    const std::string alphabet = alphabets[rng() % 3];
    const std::string textString = RandomString(rng, rng() % 301, alphabet);
    const std::string patternString = RandomString(rng, rng() % 9, alphabet);
    const char* text = textBuffer.StringAtEnd(textString);
    const char* pattern = patternBuffer.StringAtEnd(patternString);
    const int32_t length = static_cast<int32_t>(textString.size());
    for (int32_t start = -1; start <= length + 2; ++start) {
      const int32_t expected = IstringReference(start, text, pattern);
      const int32_t got = istring(start, text, pattern);
      if (got != expected) {
        FAIL() << "seed=" << seed << " round=" << round << " " << Describe(text, pattern, start) << " got " << got
               << " expected " << expected;
      }
    }
  }
}

}  // namespace
