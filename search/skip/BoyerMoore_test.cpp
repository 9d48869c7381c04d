#include "search/skip/BoyerMoore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/Printable.h"
#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/reference/BoyerMooreReference.h"

using namespace std::string_literals;
using reference::BoyerMooreReference;

namespace {

constexpr int32_t WholePattern = INT32_MIN;  // patternLength: the pattern string's own size

struct Case {
  std::string text;
  std::string pattern;
  int32_t start;
  int32_t patternLength;
  int32_t expected;

  int32_t P() const { return patternLength == WholePattern ? static_cast<int32_t>(pattern.size()) : patternLength; }
  int32_t L() const { return static_cast<int32_t>(text.size()); }
};

const std::string Bench(SearchText, 2661);

const std::vector<Case> Cases = {
    {Bench, ShortPattern, 0, WholePattern, 2619},
    {Bench, LongPattern, 0, WholePattern, 2616},
    {Bench, ShortPattern, 100, WholePattern, 2619},
    {Bench, ShortPattern, 2619, WholePattern, 2619},
    {Bench, ShortPattern, 2620, WholePattern, -1},
    {Bench, ShortPattern, 2656, WholePattern, -1},  // the last start at which the pattern fits
    {Bench, ShortPattern, 2657, WholePattern, -1},  // no window fits
    {Bench, LongPattern, 2617, WholePattern, -1},
    {Bench, ShortPatternCi, 0, WholePattern, -1},  // exact compare: no capital W in the text
    {"abcab", "a", 0, WholePattern, -2},
    {"abcab", "ab", 0, 1, -2},
    {"abcab", "ab", 0, 0, -2},
    {"abcab", "ab", 0, -5, -2},
    {"", "", 0, WholePattern, -2},
    {"ab", "abc", 0, WholePattern, -1},
    {"", "ab", 0, WholePattern, -1},
    {"abc", "abc", 0, WholePattern, 0},
    {"abc", "bc", 0, WholePattern, 1},
    {"aaaa", "aa", 0, WholePattern, 0},
    {"abcabc", "bc", 2, WholePattern, 4},
    {"abcabc", "bc", 4, WholePattern, 4},
    {"abcabc", "bc", 5, WholePattern, -1},
    {"xa\0b\0"s, "\0b"s, 0, WholePattern, 2},  // zero bytes are ordinary
    {"ab\0\0"s, "\0\0"s, 0, WholePattern, 2},
    {"aabba", "bbb", 0, WholePattern, -1},
    {"axaaba", "aba", 0, WholePattern, 3},
    {"aba", "bb", 0, WholePattern, -1},
    {"abab", "ab", 1, WholePattern, 2},
    {"abcabc", "bc", -1, WholePattern, -1},  // negative start: rejected, nothing read
    {"abcabc", "bc", INT32_MIN, WholePattern, -1},
};

std::string Describe(const std::string& text, const std::string& pattern, int32_t start, int32_t P) {
  return "text=\"" + Printable(text.size() > 120 ? text.substr(0, 60) + "..." : text, Utf8::Escaped) + "\" (" +
         std::to_string(text.size()) + " bytes) pattern=\"" + Printable(pattern, Utf8::Escaped) +
         "\" start=" + std::to_string(start) + " P=" + std::to_string(P);
}

TEST(BoyerMooreReference, AgreesWithTheLiteralTable) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(Describe(c.text, c.pattern, c.start, c.P()));
    EXPECT_EQ(BoyerMooreReference(c.start, c.text.data(), c.L(), c.pattern.data(), c.P()), c.expected);
  }
}

TEST(BoyerMoore, LiteralTable) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(Describe(c.text, c.pattern, c.start, c.P()));
    EXPECT_EQ(BoyerMoore(c.start, c.text.data(), c.L(), c.pattern.data(), c.P()), c.expected);
  }
}

TEST(BoyerMoore, BenchInputsInPlace) {
  EXPECT_EQ(BoyerMoore(0, SearchText, 2661, ShortPattern, 5), 2619);
  EXPECT_EQ(BoyerMoore(0, SearchText, 2661, LongPattern, 42), 2616);
}

// Each row copied between bytes of the pattern itself, at 0..34 bytes from a
// 64-byte boundary: any read outside the given ranges would find false matches.
TEST(BoyerMoore, LiteralTableWithPadding) {
  for (const Case& c : Cases) {
    const std::string fill = c.pattern.empty() ? "x" : c.pattern;
    for (int pad = 0; pad <= 34; ++pad) {
      SCOPED_TRACE(Describe(c.text, c.pattern, c.start, c.P()) + " pad=" + std::to_string(pad));
      alignas(64) static char buffer[4096];
      const std::size_t need = pad + c.text.size() + 34 + c.pattern.size() + 68;
      ASSERT_LE(need, sizeof buffer);
      for (std::size_t i = 0; i < need; ++i) buffer[i] = fill[i % fill.size()];
      char* text = buffer + pad;
      std::memcpy(text, c.text.data(), c.text.size());
      char* pattern = text + c.text.size() + 34 + pad;  // pattern alignment varies with pad as well
      std::memcpy(pattern, c.pattern.data(), c.pattern.size());
      EXPECT_EQ(BoyerMoore(c.start, text, c.L(), pattern, c.P()), c.expected);
    }
  }
}

// Unterminated text and pattern, each hard against an unreadable page: the last
// byte before it, or the first byte after one.
TEST(BoyerMoore, LiteralTableAgainstGuardPages) {
  GuardedBuffer textAfter(4096), patternAfter(4096);
  for (const Case& c : Cases) {
    SCOPED_TRACE(Describe(c.text, c.pattern, c.start, c.P()));
    const char* textEnd = textAfter.PlaceAtEnd(c.text);
    const char* patternEnd = patternAfter.PlaceAtEnd(c.pattern);
    EXPECT_EQ(BoyerMoore(c.start, textEnd, c.L(), patternEnd, c.P()), c.expected);
    const char* textStart = textAfter.PlaceAtStart(c.text);
    const char* patternStart = patternAfter.PlaceAtStart(c.pattern);
    EXPECT_EQ(BoyerMoore(c.start, textStart, c.L(), patternStart, c.P()), c.expected);
  }
}

// Texts of 0..47 bytes end on every offset within a 16-byte block and start on
// every one too, tried at every start, negative ones included; longer texts at
// a few starts. All against the reference.
TEST(BoyerMoore, RandomAgainstGuardPages) {
  const unsigned seed = 20240604;
  std::mt19937 rng(seed);
  GuardedBuffer textBuffer(4096), patternBuffer(4096);
  const char alphabet[] = {'a', 'b', '\0'};
  for (int trial = 0; trial < 2000; ++trial) {
    const bool longText = trial >= 1500;
    std::string text(longText ? 256 + rng() % 600 : rng() % 48, 'a'), pattern(2 + rng() % 5, 'a');
    for (char& ch : text) ch = alphabet[rng() % 3];
    for (char& ch : pattern) ch = alphabet[rng() % 3];
    if (text.size() >= pattern.size() && rng() % 2) {  // plant an occurrence
      pattern = text.substr(rng() % (text.size() - pattern.size() + 1), pattern.size());
    }
    const int32_t L = static_cast<int32_t>(text.size()), P = static_cast<int32_t>(pattern.size());
    std::vector<int32_t> starts;
    if (longText) {
      starts = {-1, 0, 1, L / 2, L - P, L - P + 1, static_cast<int32_t>(rng() % L)};
    } else {
      for (int32_t start = -2; start <= L + 1; ++start) starts.push_back(start);
    }
    for (int atStart = 0; atStart < 2; ++atStart) {
      const char* t = atStart ? textBuffer.PlaceAtStart(text) : textBuffer.PlaceAtEnd(text);
      const char* p = atStart ? patternBuffer.PlaceAtStart(pattern) : patternBuffer.PlaceAtEnd(pattern);
      for (int32_t start : starts) {
        const int32_t want = BoyerMooreReference(start, text.data(), L, pattern.data(), P);
        ASSERT_EQ(BoyerMoore(start, t, L, p, P), want)
            << "seed=" << seed << " trial=" << trial << " " << Describe(text, pattern, start, P)
            << (atStart ? " (after a guard page)" : " (before a guard page)");
      }
    }
  }
}

// Small-alphabet texts up to 700 bytes against the reference.
TEST(BoyerMoore, RandomAgainstReference) {
  const unsigned seed = 77031;
  std::mt19937 rng(seed);
  const char alphabet[] = {'a', 'b', 'c', '\0'};
  for (int trial = 0; trial < 3000; ++trial) {
    const int k = 2 + static_cast<int>(rng() % 3);  // letters in use
    std::string text(rng() % 701, 'a'), pattern(rng() % 10, 'a');
    for (char& ch : text) ch = alphabet[rng() % k];
    for (char& ch : pattern) ch = alphabet[rng() % k];
    if (text.size() >= pattern.size() && rng() % 2) {
      pattern = text.substr(rng() % (text.size() - pattern.size() + 1), pattern.size());
    }
    const int32_t L = static_cast<int32_t>(text.size()), P = static_cast<int32_t>(pattern.size());
    std::vector<int32_t> starts;
    if (L <= 100) {
      for (int32_t s = 0; s <= L + 1; ++s) starts.push_back(s);
    } else {
      starts = {0, 1, L / 2, L - P, L - P + 1};
      for (int i = 0; i < 20; ++i) starts.push_back(static_cast<int32_t>(rng() % (L + 1)));
    }
    for (int32_t start : starts) {
      ASSERT_EQ(BoyerMoore(start, text.data(), L, pattern.data(), P),
                BoyerMooreReference(start, text.data(), L, pattern.data(), P))
          << "seed=" << seed << " trial=" << trial << " " << Describe(text, pattern, start, P);
    }
  }
}

// One occurrence, or two, at every place in a long text, both ends included.
// A filler of 'x', which is not in the pattern, keeps the walk on its fast
// path of whole-pattern moves; a filler of 'a' keeps it off.
TEST(BoyerMoore, OccurrenceAtEveryPlaceInALongText) {
  const std::string pattern = "cab";
  for (char filler : {'a', 'x'})
    for (int32_t n : {300, 301, 777}) {
      for (int32_t at = 0; at + 3 <= n; ++at) {
        std::string text(n, filler);
        text.replace(at, 3, pattern);
        SCOPED_TRACE(std::string("filler=") + filler + " n=" + std::to_string(n) + " at=" + std::to_string(at));
        ASSERT_EQ(BoyerMoore(0, text.data(), n, pattern.data(), 3), at);
        ASSERT_EQ(BoyerMoore(at, text.data(), n, pattern.data(), 3), at);
        if (at + 3 < n) {
          ASSERT_EQ(BoyerMoore(at + 1, text.data(), n, pattern.data(), 3), -1);
        }
        const int32_t second = n - 3 - (at % 7);
        if (second > at + 2) {
          text.replace(second, 3, pattern);
          ASSERT_EQ(BoyerMoore(0, text.data(), n, pattern.data(), 3), at);
          ASSERT_EQ(BoyerMoore(at + 1, text.data(), n, pattern.data(), 3), second);
        }
      }
    }
}

}  // namespace
