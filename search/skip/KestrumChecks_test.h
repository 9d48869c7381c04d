#pragma once
// Checks shared by the tests of BMKestrum and BMiKestrum, which have one
// contract but for letter case: the literal-table row, and the replays of a
// table and of random inputs that either routine is put through.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/Printable.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/TestStrings.h"

namespace kestrum_checks {

using Search = const char* (*)(const char* text, const char* pattern);

constexpr long None = -1;  // expected: null

struct Case {
  std::string text;
  std::string pattern;
  long expected;  // 0-based offset of the result in text, or None
};

inline std::string Describe(const std::string& text, const std::string& pattern) {
  return "text=\"" + Printable(text.size() > 120 ? text.substr(0, 60) + "..." : text, Utf8::Escaped) + "\" (" +
         std::to_string(text.size()) + " bytes) pattern=\"" + Printable(pattern, Utf8::Escaped) + "\"";
}

inline long OffsetIn(const char* text, const char* found) { return found ? static_cast<long>(found - text) : None; }

inline void ExpectTable(const std::vector<Case>& cases, Search search) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.text, c.pattern));
    EXPECT_EQ(OffsetIn(c.text.c_str(), search(c.text.c_str(), c.pattern.c_str())), c.expected);
  }
}

// Each row 0..34 bytes from a 64-byte boundary, with copies of the pattern
// before the text and after both terminators: a read past a terminator would
// find them.
inline void ExpectTableWithPadding(const std::vector<Case>& cases, Search search) {
  for (const Case& c : cases) {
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
      EXPECT_EQ(OffsetIn(text, search(text, pattern)), c.expected);
    }
  }
}

// Terminators as the last readable byte before an unreadable page. The text is
// led by 0..15 bytes of 0x01, a byte no pattern holds, so that its start takes
// every offset within a 16-byte block; texts also start right after a guard page.
inline void ExpectTableAgainstGuardPages(const std::vector<Case>& cases, Search search) {
  GuardedBuffer textBuffer(8192), patternBuffer(4096);
  for (const Case& c : cases) {
    const char* pattern = patternBuffer.StringAtEnd(c.pattern);
    for (int lead = 0; lead < 16; ++lead) {
      const std::string text = std::string(lead, '\x01') + c.text;
      SCOPED_TRACE(Describe(text, c.pattern));
      const long want = c.expected == None ? None : c.expected + lead;
      const char* atEnd = textBuffer.StringAtEnd(text);
      EXPECT_EQ(OffsetIn(atEnd, search(atEnd, pattern)), want);
      const char* atStart = textBuffer.StringAtStart(text);
      EXPECT_EQ(OffsetIn(atStart, search(atStart, pattern)), want);
    }
  }
}

// Turns a piece cut from the text into the pattern planted in it: as it is,
// or with some letters' case flipped for the folding search.
using Plant = std::string (*)(std::mt19937& rng, std::string cut);
inline std::string AsItIs(std::mt19937&, std::string cut) { return cut; }

// Small texts and patterns, both against guard pages, every length from 0 up
// so that both strings end and start at every offset within a block.
inline void ExpectRandomAgainstGuardPages(Search search, Search reference, const std::string& alphabet, Plant plant) {
  const unsigned seed = 5150;
  std::mt19937 rng(seed);
  GuardedBuffer textBuffer(4096), patternBuffer(4096);
  for (int trial = 0; trial < 4000; ++trial) {
    const std::string text = RandomString(rng, rng() % 48, alphabet);
    std::string pattern = RandomString(rng, rng() % 20, alphabet);
    if (!text.empty() && rng() % 2) {
      const std::size_t at = rng() % text.size();
      pattern = plant(rng, text.substr(at, rng() % (text.size() - at + 1)));
    }
    const char* p = patternBuffer.StringAtEnd(pattern);
    const char* t = (trial % 2) ? textBuffer.StringAtStart(text) : textBuffer.StringAtEnd(text);
    ASSERT_EQ(OffsetIn(t, search(t, p)), OffsetIn(text.c_str(), reference(text.c_str(), pattern.c_str())))
        << "seed=" << seed << " trial=" << trial << " " << Describe(text, pattern);
  }
}

// Longer texts over three alphabets in turn, against the reference.
inline void ExpectRandomAgainstReference(Search search, Search reference, const std::string (&alphabets)[3],
                                         Plant plant) {
  const unsigned seed = 90125;
  std::mt19937 rng(seed);
  for (int trial = 0; trial < 5000; ++trial) {
    const std::string& alphabet = alphabets[trial % 3];
    const std::string text = RandomString(rng, rng() % 400, alphabet);
    std::string pattern = RandomString(rng, rng() % 12, alphabet);
    if (!text.empty() && rng() % 2) {
      const std::size_t at = rng() % text.size();
      pattern = plant(rng, text.substr(at, 1 + rng() % 12));
    }
    ASSERT_EQ(search(text.c_str(), pattern.c_str()), reference(text.c_str(), pattern.c_str()))
        << "seed=" << seed << " trial=" << trial << " " << Describe(text, pattern);
  }
}

}  // namespace kestrum_checks
