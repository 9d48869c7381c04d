#include "search/skip/BMiKestrum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/reference/KestrumReference.h"

using reference::FirstOccurrenceFolded;

namespace {

constexpr long None = -1;  // expected: null

struct Case {
  std::string text;
  std::string pattern;
  long expected;  // 0-based offset of the result in text, or None
};

const std::vector<Case> Cases = {
    {SearchText, ShortPatternCi, 2619},
    {SearchText, LongPatternCi, 2619},
    {SearchText, ShortPattern, 2619},
    {SearchText, LongPattern, 2616},
    {"", "", None},
    {"abc", "", None},  // the empty pattern gives null, not the text
    {"", "a", None},
    {"", "A", None},
    {"ab", "abcd", None},  // text shorter than the pattern: scan never starts
    {"abc", "abcd", None},  // the scan reads only the terminator
    {"abc", "c", 2},
    {"abc", "bc", 1},
    {"abc", "abc", 0},
    {"aaaa", "aa", 0},
    {"abcabd", "abd", 3},
    {"xAbC", "abc", 1},  // capitals in the text, the last one under the scan
    {"xabc", "ABC", 1},  // capitals in the pattern
    {"abcD", "ABCd", 0},
    {"zz wINgs", ShortPatternCi, 3},
    {"ab", "B", 1},
    {"\x5B", "\x7B", None},  // [ and {: folding covers the capitals alone
    {"\x7B", "\x5B", None},
    {"\x40", "\x60", None},  // @ and `
    {"\x60", "\x40", None},
    {"\xC0", "\xE0", None},  // no folding above 0x7F
    {"\xE0", "\xC0", None},
    {"x\x40\x5B", "\x60\x7B", None},
    {"x\xC0\xE0", "\xC0\xE0", 1},
};

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else { char hex[8]; std::snprintf(hex, sizeof hex, "\\x%02X", c); out += hex; }
  }
  return out;
}

std::string Describe(const std::string& text, const std::string& pattern) {
  return "text=\"" + Printable(text.size() > 120 ? text.substr(0, 60) + "..." : text) + "\" (" +
         std::to_string(text.size()) + " bytes) pattern=\"" + Printable(pattern) + "\"";
}

long OffsetIn(const char* text, const char* found) { return found ? static_cast<long>(found - text) : None; }

TEST(KestrumReferenceFolded, AgreesWithTheLiteralTable) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(Describe(c.text, c.pattern));
    EXPECT_EQ(OffsetIn(c.text.c_str(), FirstOccurrenceFolded(c.text.c_str(), c.pattern.c_str())), c.expected);
  }
}

TEST(BMiKestrum, LiteralTable) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(Describe(c.text, c.pattern));
    EXPECT_EQ(OffsetIn(c.text.c_str(), BMiKestrum(c.text.c_str(), c.pattern.c_str())), c.expected);
  }
}

TEST(BMiKestrum, BenchInputsInPlace) {
  EXPECT_EQ(BMiKestrum(SearchText, ShortPatternCi), SearchText + 2619);
  EXPECT_EQ(BMiKestrum(SearchText, LongPatternCi), SearchText + 2619);
  EXPECT_EQ(BMiKestrum(SearchText, ShortPattern), SearchText + 2619);
  EXPECT_EQ(BMiKestrum(SearchText, LongPattern), SearchText + 2616);
}

// Each row 0..34 bytes from a 64-byte boundary, with copies of the pattern
// before the text and after both terminators: a read past a terminator would
// find them.
TEST(BMiKestrum, LiteralTableWithPadding) {
  for (const Case& c : Cases) {
    const std::string fill = c.pattern.empty() ? "x" : c.pattern;
    for (int pad = 0; pad <= 34; ++pad) {
      SCOPED_TRACE(Describe(c.text, c.pattern) + " pad=" + std::to_string(pad));
      alignas(64) static char buffer[4096];
      const std::size_t need = pad + c.text.size() + 1 + 34 + c.pattern.size() + 1 + 68;
      ASSERT_LE(need, sizeof buffer);
      for (std::size_t i = 0; i < need; ++i) buffer[i] = fill[i % fill.size()];
      char* text = buffer + pad;
      std::memcpy(text, c.text.c_str(), c.text.size() + 1);
      char* pattern = text + c.text.size() + 1 + 34 - pad;  // pattern alignment moves the other way
      std::memcpy(pattern, c.pattern.c_str(), c.pattern.size() + 1);
      EXPECT_EQ(OffsetIn(text, BMiKestrum(text, pattern)), c.expected);
    }
  }
}

// Terminators as the last readable byte before an unreadable page. The text is
// led by 0..15 bytes of 0x01, a byte no pattern holds, so that its start takes
// every offset within a 16-byte block; texts also start right after a guard page.
TEST(BMiKestrum, LiteralTableAgainstGuardPages) {
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (const Case& c : Cases) {
    const char* pattern = patternBuffer.StringAtEnd(c.pattern);
    for (int lead = 0; lead < 16; ++lead) {
      const std::string text = std::string(lead, '\x01') + c.text;
      SCOPED_TRACE(Describe(text, c.pattern));
      const long want = c.expected == None ? None : c.expected + lead;
      const char* atEnd = textBuffer.StringAtEnd(text);
      EXPECT_EQ(OffsetIn(atEnd, BMiKestrum(atEnd, pattern)), want);
      const char* atStart = textBuffer.StringAtStart(text);
      EXPECT_EQ(OffsetIn(atStart, BMiKestrum(atStart, pattern)), want);
    }
  }
}

// Flips the letter case of some ASCII letters, so that planted patterns match
// only after folding.
std::string FlipSomeCase(std::mt19937& rng, std::string s) {
  for (char& ch : s) {
    if (((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') && rng() % 2) ch ^= 0x20;
  }
  return s;
}

std::string RandomString(std::mt19937& rng, std::size_t length, const std::string& alphabet) {
  std::string s(length, ' ');
  for (char& ch : s) ch = alphabet[rng() % alphabet.size()];
  return s;
}

// Small texts and patterns, both against guard pages, every length from 0 up
// so that both strings end and start at every offset within a block.
TEST(BMiKestrum, RandomAgainstGuardPages) {
  const unsigned seed = 5150;
  std::mt19937 rng(seed);
  GuardedBuffer textBuffer(4096), patternBuffer(4096);
  const std::string alphabet = "aAbB\x40\x5B\x60\x7B\xC0\xE0";
  for (int trial = 0; trial < 4000; ++trial) {
    const std::string text = RandomString(rng, rng() % 48, alphabet);
    std::string pattern = RandomString(rng, rng() % 20, alphabet);
    if (!text.empty() && rng() % 2) {
      const std::size_t at = rng() % text.size();
      pattern = FlipSomeCase(rng, text.substr(at, rng() % (text.size() - at + 1)));
    }
    const char* p = patternBuffer.StringAtEnd(pattern);
    const char* t = (trial % 2) ? textBuffer.StringAtStart(text) : textBuffer.StringAtEnd(text);
    ASSERT_EQ(OffsetIn(t, BMiKestrum(t, p)), OffsetIn(text.c_str(), FirstOccurrenceFolded(text.c_str(), pattern.c_str())))
        << "seed=" << seed << " trial=" << trial << " " << Describe(text, pattern);
  }
}

TEST(BMiKestrum, RandomAgainstReference) {
  const unsigned seed = 90125;
  std::mt19937 rng(seed);
  const std::string alphabets[] = {"aAbB", "abcABC", "aAbB\x40\x5B\x60\x7B\xC0\xE0"};
  for (int trial = 0; trial < 5000; ++trial) {
    const std::string& alphabet = alphabets[trial % 3];
    const std::string text = RandomString(rng, rng() % 400, alphabet);
    std::string pattern = RandomString(rng, rng() % 12, alphabet);
    if (!text.empty() && rng() % 2) {
      const std::size_t at = rng() % text.size();
      pattern = FlipSomeCase(rng, text.substr(at, 1 + rng() % 12));
    }
    ASSERT_EQ(BMiKestrum(text.c_str(), pattern.c_str()), FirstOccurrenceFolded(text.c_str(), pattern.c_str()))
        << "seed=" << seed << " trial=" << trial << " " << Describe(text, pattern);
  }
}

}  // namespace
