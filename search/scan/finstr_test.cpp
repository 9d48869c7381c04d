#include "search/scan/finstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/PaddedString.h"
#include "testsupport/reference/finstrReference.h"

namespace {

struct Case {
  const char* text;
  const char* pattern;
  int32_t start;
  int32_t expected;
};

// clang-format off
const Case Cases[] = {
  {SearchText, ShortPattern, 0, 2619}, {SearchText, LongPattern, 0, 2616}, {SearchText, ShortPattern, 2619, 2619},
  {SearchText, ShortPattern, 2620, 0}, {SearchText, "wingsx", 0, 0},
  // The result counts from the text's first byte, whatever start is.
  {"hello world", "o", 0, 4}, {"hello world", "o", 4, 4}, {"hello world", "o", 5, 7}, {"hello world", "o", 7, 7},
  {"hello world", "o", 8, 0}, {"hello world", "o", 11, 0},  // start at the length: only the terminator
  {"xwings", "wings", 0, 1},                               // occurrence ending at the text's end
  {"abc", "abcd", 0, 0}, {"abcab", "abcd", 0, 0},          // pattern longer than the rest
  {"hello world", "l", 0, 2}, {"aaab", "aab", 0, 1},       // one byte; resumed after a failed candidate
  {"abc", "abc", 0, 0}, {"abc", "a", 0, 0},                // a match at offset 0 reads as "none"
  {"abc", "bc", 1, 1}, {"abc", "c", 2, 2}, {"abcabc", "abc", 1, 3},
  {"aaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaab", 0, 9},         // verification beyond one body of 8
  {"xaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaab", 1, 1},
  {"xabcdefghijklmnopqrstu", "u", 0, 21},                  // past one scan body of 16
  {"x\xff\x80\xff", "\x80\xff", 0, 2}, {"xy\x01", "\x01", 0, 2},
  // Left open, documented in the header.
  {"abc", "", 0, 0}, {"abc", "", 2, 0},                    // empty pattern
  {"abc", "c", 4, 0}, {"abc", "c", 1000, 0},               // start beyond the text
  {"abc", "c", -1, 0},                                     // negative start
};
// clang-format on

std::string Describe(const char* text, const char* pattern, int32_t start) {
  return "text=\"" + std::string(text).substr(0, 80) + "\" pattern=\"" + pattern + "\" start=" + std::to_string(start);
}

TEST(finstrReference, MatchesTable) {
  for (const Case& c : Cases)
    EXPECT_EQ(FinstrReference(c.start, c.text, c.pattern), c.expected) << Describe(c.text, c.pattern, c.start);
}

TEST(finstr, MatchesTable) {
  for (const Case& c : Cases)
    EXPECT_EQ(finstr(c.start, c.text, c.pattern), c.expected) << Describe(c.text, c.pattern, c.start);
}

// Every row again with 0..34 bytes before both strings and the pattern (then
// a copy of the text) right after each terminator: an over-read would find it.
TEST(finstr, TableAtEveryAlignment) {
  for (const Case& c : Cases) {
    for (size_t pad = 0; pad <= 34; ++pad) {
      const PaddedString text(c.text, pad, "a", c.pattern);
      const PaddedString pattern(c.pattern, pad, "a", c.text);
      EXPECT_EQ(finstr(c.start, text.get(), pattern.get()), c.expected)
          << Describe(c.text, c.pattern, c.start) << " pad=" << pad;
    }
  }
}

// Texts and patterns hard against an unreadable page (terminator last) and
// texts starting right after one; every text length 0..47 puts the text's
// first byte at all 16 offsets of a block. Any over-read crashes.
TEST(finstr, GuardPages) {
  GuardedBuffer textMemory, patternMemory;
  for (const Case& c : Cases) {
    const char* pattern = patternMemory.StringAtEnd(c.pattern);
    EXPECT_EQ(finstr(c.start, textMemory.StringAtEnd(c.text), pattern), c.expected)
        << Describe(c.text, c.pattern, c.start);
    EXPECT_EQ(finstr(c.start, textMemory.StringAtStart(c.text), pattern), c.expected)
        << Describe(c.text, c.pattern, c.start);
  }
  std::mt19937 random(7);
  for (int length = 0; length < 48; ++length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += "ab"[random() % 2];
    for (const char* patternText : {"a", "b", "ab", "ba", "aab", "bbbbbbbbb", "abababababababababab"}) {
      const char* pattern = patternMemory.StringAtEnd(patternText);
      for (int32_t start = 0; start <= length; ++start) {
        const int32_t expected = FinstrReference(start, text.c_str(), patternText);
        ASSERT_EQ(finstr(start, textMemory.StringAtEnd(text), pattern), expected)
            << Describe(text.c_str(), patternText, start);
        ASSERT_EQ(finstr(start, textMemory.StringAtStart(text), pattern), expected)
            << Describe(text.c_str(), patternText, start);
      }
    }
  }
}

// Many random texts over two- and three-letter alphabets, every start from 0
// to the length; patterns of 1..8 bytes, half of them cut from the text so
// that matches and near-matches are common.
TEST(finstr, MatchesReferenceOnRandomTexts) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 random(seed);
  const std::string alphabets[] = {"ab", "abc", "a\xff", "\x80\xff\x01"};
  for (int round = 0; round < 1500; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    std::string text(random() % 301, ' ');
    for (char& ch : text) ch = alphabet[random() % alphabet.size()];
    std::string pattern(1 + random() % 8, ' ');
    if (random() % 2 != 0 && text.size() >= pattern.size())
      pattern = text.substr(random() % (text.size() - pattern.size() + 1), pattern.size());
    else
      for (char& ch : pattern) ch = alphabet[random() % alphabet.size()];
    for (int32_t start = 0; start <= static_cast<int32_t>(text.size()); ++start) {
      ASSERT_EQ(finstr(start, text.c_str(), pattern.c_str()), FinstrReference(start, text.c_str(), pattern.c_str()))
          << "seed=" << seed << " round=" << round << " " << Describe(text.c_str(), pattern.c_str(), start);
    }
  }
}

}  // namespace
