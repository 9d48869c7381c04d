#include "search/pair/PairBlock.h"

#include <gtest/gtest.h>

#include "search/pair/PairCheck.h"
#include "search/pair/TwoWay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/Printable.h"
#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/PairBlockForms.h"
#include "testsupport/TestStrings.h"
#include "testsupport/reference/PairBlockReference.h"

// Test names and failure messages name the form (found by argument lookup,
// so beside PairBlockForm, outside this file's own namespace).
void PrintTo(const PairBlockForm& form, std::ostream* out) { *out << form.name; }

namespace {

using Form = PairBlockForm;

struct Case {
  std::string text;
  std::string needle;
  int64_t exact;   // 0-based offset of the exact forms' result, -1 for null
  int64_t folded;  // the same for the folded forms
};

std::string X(std::size_t n) { return std::string(n, 'x'); }
std::string A(std::size_t n) { return std::string(n, 'a'); }
std::string Repeat(std::string_view s, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += s;
  return out;
}
// Every position of a run of `a` a candidate for the probes, each refused
// only at the middle byte: the input that makes the probes stop paying.
std::string Spike(std::size_t half) { return A(half) + "b" + A(half); }
std::string Bytes(const char* s, std::size_t n) { return std::string(s, n); }

// clang-format off
const Case Cases[] = {
  {"", "", 0, 0}, {"abc", "", 0, 0}, {"", "a", -1, -1}, {"abc", "abcd", -1, -1}, {"ab", "abc", -1, -1},
  {"a", "a", 0, 0}, {"xa", "a", 1, 1}, {"A", "a", -1, 0}, {"ab", "ab", 0, 0}, {"xxaB", "ab", -1, 2},
  {SearchText, ShortPattern, 2619, 2619}, {SearchText, ShortPatternCi, -1, 2619},
  {SearchText, LongPattern, 2616, 2616}, {SearchText, LongPatternCi, -1, 2619},
  {"pigs have wongs", "wings", -1, -1},                              // first, second and last fit some
  {"wiqgs wings", "wings", 6, 6}, {"wixxs", "wings", -1, -1},        // candidate refused by the middle
  {"WINGS wings", "wings", 6, 0}, {"wINgS", "Wings", -1, 0},
  // Fold edges: only A-Z and a-z fold, never '@' '[' '`' '{' nor bytes with bit 7.
  {"@[`{", "`", 2, 2}, {"@", "`", -1, -1}, {"`", "@", -1, -1}, {"[", "{", -1, -1}, {"{", "[", -1, -1},
  {"Z", "z", -1, 0}, {"z", "Z", -1, 0}, {"@AZ[", "`az{", -1, -1}, {"`AZ{", "`az{", -1, 0},
  {"\xc1\xe1", "\xe1\xc1", -1, -1}, {"\xc1\xe1", "\xe1", 1, 1},
  // Zero is an ordinary byte.
  {Bytes("a\0b", 3), Bytes("\0b", 2), 1, 1}, {Bytes("\0\0\0", 3), Bytes("\0\0", 2), 0, 0},
  {Bytes("ab\0", 3), Bytes("b\0\0", 3), -1, -1},
  // Needles at block edges, and as the text's last bytes.
  {X(15) + "wings", "wings", 15, 15}, {X(31) + "wings", "wings", 31, 31}, {X(63) + "wings", "wings", 63, 63},
  {X(64) + "wings", "wings", 64, 64}, {X(127) + "wings", "wings", 127, 127}, {X(130) + "wings", "wings", 130, 130},
  {X(190) + "wingsx", "wings", 190, 190}, {X(200) + "wing", "wings", -1, -1}, {X(47) + "ab" + X(40), "ab", 47, 47},
  {X(63) + "z", "z", 63, 63}, {X(64) + "z" + X(3), "z", 64, 64}, {X(70), "xx", 0, 0}, {X(70), "xy", -1, -1},
  {X(100) + "wi" + X(20) + "wings", "wings", 122, 122},               // pair, then its last byte misses
  {X(64) + std::string(70, 'q') + "r", std::string(70, 'q') + "r", 64, 64},  // needle longer than a block
  {std::string(70, 'q'), std::string(70, 'q') + "r", -1, -1},
  // Needles of KiB, where every position is a candidate and the search goes
  // on with Two-Way: absent, found at the end, and found under folding only.
  {A(65536), Spike(2048), -1, -1}, {A(65536) + "b" + A(2048), Spike(2048), 63488, 63488},
  {std::string(65536, 'A') + "B" + std::string(2048, 'A'), Spike(2048), -1, 63488},
  {A(4096) + "b" + A(2048) + "b" + A(4096), A(2048) + "b" + A(2048) + "b", 2048, 2048},
  // Periodic needles: (ab)^k c over (ab)^n, and (ab)^k, period 2, over runs
  // of (ab) cut by a c every 1001 bytes, so that each even position is a
  // candidate that fails far into the needle.
  {Repeat("ab", 20000) + "c", Repeat("ab", 2000) + "c", 36000, 36000}, {Repeat("ab", 20000), Repeat("ab", 2000) + "c", -1, -1},
  {Repeat(Repeat("ab", 500) + "c", 60), Repeat("ab", 600), -1, -1},
  {Repeat(Repeat("ab", 500) + "c", 60) + Repeat("ab", 600), Repeat("ab", 600), 60060, 60060},
  {Repeat(Repeat("ab", 500) + "c", 60) + Repeat("AB", 600), Repeat("ab", 600), -1, 60060},
};
// clang-format on

int64_t OffsetOf(const char* found, const char* text) { return found == nullptr ? -1 : found - text; }

std::string Describe(std::string_view text, std::string_view needle) {
  return "text \"" + Printable(text.substr(0, 100), Utf8::Escaped) + "\" (" + std::to_string(text.size()) +
         " bytes), needle \"" + Printable(needle.substr(0, 100), Utf8::Escaped) + "\" (" +
         std::to_string(needle.size()) + " bytes)";
}

TEST(PairBlockReference, MatchesTable) {
  for (const Case& c : Cases)
    for (bool fold : {false, true})
      EXPECT_EQ(OffsetOf(PairBlockReference(c.text.data(), c.text.size(), c.needle.data(), c.needle.size(), fold),
                         c.text.data()),
                fold ? c.folded : c.exact)
          << Describe(c.text, c.needle) << (fold ? " folded" : " exact");
}

// Two-Way alone, from every start, on short random texts over small
// alphabets with needles cut from them, drawn at random, or repeating a word
// (the periodic needles take the branch that remembers a period's match).
TEST(PairBlockTwoWay, MatchesReferenceFromEveryStart) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  const std::string alphabets[] = {"ab", "abc", "aAbB", Bytes("\0a\xff", 3)};
  for (int round = 0; round < 6000; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    const bool fold = round % 2 != 0;
    const std::string text = RandomString(rng, 1 + rng() % 80, alphabet);
    const std::size_t length = 1 + rng() % (text.size() < 12 ? text.size() : 12);
    std::string needle;
    switch (rng() % 3) {
      case 0:
        needle = text.substr(rng() % (text.size() - length + 1), length);
        break;
      case 1:
        needle = RandomString(rng, length, alphabet);
        break;
      default:
        needle = Repeat(RandomString(rng, 1 + rng() % 3, alphabet), length).substr(0, length);
    }
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* n = reinterpret_cast<const unsigned char*>(needle.data());
    for (std::size_t from = 0; from + length <= text.size(); ++from) {
      const char* got = pairblock::TwoWay(t, text.size(), from, n, length, fold);
      const char* expected = PairBlockReference(text.data() + from, text.size() - from, needle.data(), length, fold);
      ASSERT_EQ(OffsetOf(got, text.data()), OffsetOf(expected, text.data()))
          << "seed " << seed << ", round " << round << ", from " << from << (fold ? ", folded, " : ", exact, ")
          << Describe(text, needle);
    }
  }
}

TEST(PairBlockDispatch, PicksTheWidestFormThatRuns) {
  const PairWidth widest = PairBlockRuns(PairWidth::Avx512Vbmi) ? PairWidth::Avx512Vbmi
                           : PairBlockRuns(PairWidth::Avx512)   ? PairWidth::Avx512
                           : PairBlockRuns(PairWidth::Avx2)     ? PairWidth::Avx2
                                                                : PairWidth::Sse2;
  EXPECT_EQ(PairWidthName(PairBlockWidth()), std::string(PairWidthName(widest)));
  EXPECT_TRUE(PairBlockRuns(PairWidth::Sse2));
}

class PairBlockForm : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    if (!PairBlockRuns(GetParam().width))
      GTEST_SKIP() << GetParam().name << " needs " << PairWidthName(GetParam().width)
                   << ", which this processor (or its operating system) does not offer";
  }
  const Form& form() const { return GetParam(); }
  const char* Expected(std::string_view text, std::string_view needle) const {
    return PairBlockReference(text.data(), text.size(), needle.data(), needle.size(), form().fold);
  }
};

TEST_P(PairBlockForm, MatchesTable) {
  for (const Case& c : Cases) {
    const char* got = form().search(c.text.data(), c.text.size(), c.needle.data(), c.needle.size());
    EXPECT_EQ(OffsetOf(got, c.text.data()), form().fold ? c.folded : c.exact) << Describe(c.text, c.needle);
  }
}

// Every text byte against every needle byte, the needle's three probes all
// holding it, on a text long enough for the block loop.
TEST_P(PairBlockForm, EveryBytePair) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string text(70, static_cast<char>(a)), needle(3, static_cast<char>(b));
      const char* got = form().search(text.data(), text.size(), needle.data(), needle.size());
      ASSERT_EQ(got, Expected(text, needle)) << "text byte " << a << ", needle byte " << b;
    }
}

// A candidate differing in one byte, at every position past the pair, of
// needles around the lengths whose folded check is two words (its bytes 8
// to 16: needles of 11 to 19 bytes whose last byte is probed, of 10 to 18
// whose check takes the tail first), the byte pair equal under the fold or
// not, each case of the candidate's letters flipped; the candidate last in
// the text, against an unreadable page, and once more a window later as the
// match.
TEST_P(PairBlockForm, MiddleDiffersAtEveryByte) {
  struct Pair {
    char needle, text;
  };
  const Pair pairs[] = {{'a', 'A'}, {'Z', 'z'}, {'@', '`'}, {'[', '{'}, {'\xc1', '\xe1'}, {'q', 'r'}};
  GuardedBuffer memory;
  // A last byte that is probed, and a weak one (a space) that is not, so
  // that the check takes the tail first: the checked middle of 8 to 16
  // bytes (the folded words) and either side of it, in both checks.
  for (bool weakLast : {false, true})
    for (std::size_t length = 8; length <= 22; ++length)
      for (const Pair& pair : pairs)
        for (std::size_t k = 2; k < length; ++k) {
          std::string needle;
          for (std::size_t i = 0; i < length; ++i) needle += "kQ9m-Xa"[i % 7];
          if (weakLast) needle.back() = ' ';
          needle[k] = pair.needle;
          std::string window = needle;
          for (char& b : window)
            if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') b = static_cast<char>(b ^ 0x20);
          window[k] = pair.text;
          for (const std::string& text : {std::string(40, '.') + window, std::string(40, '.') + window + needle}) {
            const char* t = memory.PlaceAtEnd(text);
            ASSERT_EQ(form().search(t, text.size(), needle.data(), needle.size()), Expected({t, text.size()}, needle))
                << "needle " << length << (weakLast ? " (weak last byte)" : "") << ", byte " << k << " '" << pair.needle
                << "' against '" << pair.text << "'";
          }
        }
}

// Random texts over small alphabets, among them the bytes on either side of
// both letter ranges, 0 and bytes with bit 7; needles cut from the text (for
// the folded forms with their letters' case flipped at random) or drawn from
// the alphabet, so that matches and near misses are common. Lengths up to
// 300 (some up to 1200 with needles up to 70) reach every block edge and the
// loops of several blocks per turn. Both strings are copied to heap blocks of
// exactly their size, so that under AddressSanitizer a read past either end
// is reported even where it stays within an aligned line (which the guard
// pages below cannot show).
TEST_P(PairBlockForm, MatchesReferenceOnRandomTexts) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  const std::string alphabets[] = {"ab", "aAbB", "@AZ[`az{", Bytes("\0a\x80\xff", 4), "aA\xc1\xe1", "zZ{[", "abc"};
  for (int round = 0; round < 20000; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    const bool longer = round % 10 == 0;
    const std::string text = RandomString(rng, rng() % (longer ? 1200 : 301), alphabet);
    const std::size_t length = 1 + rng() % (longer ? 70 : 8);
    std::string needle;
    if (rng() % 2 != 0 && text.size() >= length) {
      needle = text.substr(rng() % (text.size() - length + 1), length);
      if (form().fold)
        for (char& c : needle)
          if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && rng() % 2 != 0) c = static_cast<char>(c ^ 0x20);
    } else {
      needle = RandomString(rng, length, alphabet);
    }
    const std::vector<char> exactText(text.begin(), text.end()), exactNeedle(needle.begin(), needle.end());
    const char* got = form().search(exactText.data(), text.size(), exactNeedle.data(), needle.size());
    ASSERT_EQ(OffsetOf(got, exactText.data()), OffsetOf(Expected(text, needle), text.data()))
        << "seed " << seed << ", round " << round << ", " << Describe(text, needle);
  }
}

// Texts of every length 0 to 200, and of lengths up to 900 for the loops of
// several blocks per turn, each once ending at the last byte before an
// unreadable page (so that its first byte takes every offset of a 64-byte
// block) and once starting right after one (so that its end does); needles
// cut from the text's end and start and a near miss, of lengths around the
// probes and block widths, placed the same two ways. Any read outside the
// text or the needle faults.
TEST_P(PairBlockForm, GuardPages) {
  GuardedBuffer textMemory, needleMemory;
  std::vector<int> lengths;
  for (int length = 0; length <= 200; ++length) lengths.push_back(length);
  for (int length = 201; length <= 900; length += 7) lengths.push_back(length);
  for (int length : lengths) {
    std::mt19937 rng(static_cast<uint32_t>(length) * 2654435761u + 5);
    const std::string text = RandomString(rng, static_cast<std::size_t>(length), Bytes("aAb\xff\0", 5));
    std::vector<std::string> needles{""};
    for (int n : {1, 2, 3, 4, 5, 16, 31, 42, 63, 64, 65, 66, 129}) {
      if (n > length) {
        needles.push_back(text + std::string(static_cast<std::size_t>(n - length), 'a'));
        continue;
      }
      needles.push_back(text.substr(static_cast<std::size_t>(length - n)));
      needles.push_back(text.substr(0, static_cast<std::size_t>(n)));
      std::string miss = text.substr(static_cast<std::size_t>(length - n));
      miss[static_cast<std::size_t>(n) / 2] = 'z';
      needles.push_back(miss);
    }
    for (bool textAtStart : {false, true}) {
      const char* placed = textAtStart ? textMemory.PlaceAtStart(text) : textMemory.PlaceAtEnd(text);
      for (const std::string& n : needles)
        for (bool needleAtStart : {false, true}) {
          const char* needle = needleAtStart ? needleMemory.PlaceAtStart(n) : needleMemory.PlaceAtEnd(n);
          const char* got = form().search(placed, text.size(), needle, n.size());
          const char* expected = PairBlockReference(placed, text.size(), needle, n.size(), form().fold);
          ASSERT_EQ(OffsetOf(got, placed), OffsetOf(expected, placed))
              << Describe(text, n) << (textAtStart ? ", text after" : ", text against") << " a guard page"
              << (needleAtStart ? ", needle after" : ", needle against") << " a guard page";
        }
    }
  }
}

// The switch to Two-Way at its edges. Over the period `ab`, the needle
// (ab)^half bb (ab)^half holds only the pair's two bytes, so its third probe
// stays on its last byte (ProbeChoice.h) and every even position is a
// candidate, each refused at the same byte and costing the same; so the
// switch comes at one position, estimated here from the verifier's budget.
// The needle's one occurrence is placed at every even position up to well
// past it (before the switch, at it, straddling it, after it), with 0 to 200
// bytes after the match, so that the switch falls in every part of a block
// and in the last one, and the text ends the same ways with no occurrence at
// all.
TEST_P(PairBlockForm, SwitchToTwoWayAtItsEdges) {
  using Budget = pairblock::Verifier<false>;
  for (std::size_t half : {4, 40, 700}) {
    std::string needle = Repeat("ab", 2 * half + 1);
    needle[2 * half] = 'b';
    if (form().fold) needle[0] = 'A';
    const std::size_t perCandidate = Budget::kCandidateCost + 2 * half - 1 - 2 * Budget::kCostPerByte;
    const std::size_t switchAt = Budget::kCostSlack / perCandidate;  // in candidates, two positions each
    for (std::size_t at = 0; at <= 2 * switchAt + 70; ++at)
      for (std::size_t after : {0, 1, 31, 64, 200}) {
        const std::string text = Repeat("ab", at) + needle + Repeat("ab", after);
        const char* got = form().search(text.data(), text.size(), needle.data(), needle.size());
        ASSERT_EQ(OffsetOf(got, text.data()), OffsetOf(Expected(text, needle), text.data()))
            << Describe(text, needle) << ", occurrence at " << 2 * at;
        const std::string absent = Repeat("ab", at + needle.size() / 2 + after);
        ASSERT_EQ(form().search(absent.data(), absent.size(), needle.data(), needle.size()), nullptr)
            << Describe(absent, needle);
      }
  }
}

// The needles of a run or a period with one odd byte, the odd byte at every
// position, over texts of the filler with the odd byte every d bytes (d =
// the odd byte's distance to the needle's farther end), the grid ending at
// the needle's one occurrence at the very end, and over the same texts cut
// short of it: the third probe sits on the odd byte, and every d bytes a
// window holds it with a second odd byte at or beside the needle's first or
// last byte, which the block compare or the check's tail refuses.
TEST_P(PairBlockForm, OddByteNeedlesOverStrewnTexts) {
  for (const std::string period : {"a", "ab"})
    for (std::size_t length : {16, 42, 100}) {
      const std::string filler = Repeat(period, 4096 / period.size());
      for (std::size_t odd = 0; odd < length; ++odd) {
        std::string needle = filler.substr(0, length);
        needle[odd] = period.size() == 1 ? 'b' : 'c';
        std::size_t d = odd > length - 1 - odd ? odd : length - 1 - odd;
        if (period.size() == 2) d -= d % 2;
        if (d == 0) continue;
        std::string text = filler.substr(0, 3000 - 3000 % period.size()) + needle;
        for (std::size_t at = text.size() - length + odd; at >= d; at -= d) text[at - d] = needle[odd];
        if (form().fold)
          for (char& c : needle) c = static_cast<char>(c ^ 0x20);
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, length / 2}) {
          const std::string_view t(text.data(), text.size() - cut);
          const char* got = form().search(t.data(), t.size(), needle.data(), needle.size());
          ASSERT_EQ(OffsetOf(got, t.data()), OffsetOf(Expected(t, needle), t.data()))
              << Describe(t, needle) << ", odd byte at " << odd << ", every " << d << " bytes, cut " << cut;
        }
      }
    }
}

// Long needles, periodic ones among them, cut from texts that repeat a short
// random word with a random byte changed about every 150 bytes: candidates are
// dense, fail far into the needle and make the search switch, and the needle
// occurs where it was cut (or, changed in one byte, nearly does).
TEST_P(PairBlockForm, MatchesReferenceOnLongPeriodicNeedles) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  const std::string_view alphabet = form().fold ? "aAbB" : "ab";
  for (int round = 0; round < 30; ++round) {
    const std::string word = RandomString(rng, 1 + rng() % 6, alphabet);
    std::string text = Repeat(word, (2000 + rng() % 7000) / word.size() + 1);
    for (char& c : text)
      if (rng() % 150 == 0) c = alphabet[rng() % alphabet.size()];
    const std::size_t length = 64 + rng() % 2500;
    if (length > text.size()) continue;
    std::string needle = text.substr(rng() % (text.size() - length + 1), length);
    if (rng() % 3 == 0) needle[rng() % length] = alphabet[rng() % alphabet.size()];
    const char* got = form().search(text.data(), text.size(), needle.data(), needle.size());
    ASSERT_EQ(OffsetOf(got, text.data()), OffsetOf(Expected(text, needle), text.data()))
        << "seed " << seed << ", round " << round << ", " << Describe(text, needle);
  }
}

// One occurrence at every position of the first blocks of a text whose
// other bytes match no probe, from a 64-byte boundary and from just after
// one: the widest forms examine eight blocks at a time and confirm only the
// four of them that hold a candidate, so an occurrence alone in any block of
// either four, or at a block's edge, must still be found. Once alone, once
// after a near miss (the needle with its middle byte changed) a block or
// more before it, so that the first four blocks hold a refused candidate
// while the occurrence lies in the next four or the next turn. Needles of
// two bytes (the pair alone), three (no check) and longer, their last byte
// a line away or more for the longest.
TEST_P(PairBlockForm, OneOccurrenceInEveryBlockOfATurn) {
  const std::string needles[] = {"wi", "win", "wings and fly li", std::string("q") + std::string(68, 'w') + "z",
                                 std::string("qk") + std::string(150, 'w') + "zj"};
  std::vector<char> storage(4096);
  char* const aligned = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
  for (const std::string& needle : needles)
    for (std::size_t shift : {0, 1, 63})
      for (bool nearMiss : {false, true})
        for (std::size_t at = 0; at < 1400; ++at) {
          const std::size_t length = 1400 + needle.size() + 40;
          char* const text = aligned + shift;
          std::fill(text, text + length, '.');
          std::string occurrence = needle;
          if (form().fold)
            for (char& c : occurrence)
              if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          std::memcpy(text + at, occurrence.data(), occurrence.size());
          const std::size_t before = needle.size() + 64;
          if (nearMiss && at >= before && needle.size() >= 3) {
            std::memcpy(text + at - before, occurrence.data(), occurrence.size());
            text[at - before + needle.size() / 2] = '#';
          }
          const char* got = form().search(text, length, needle.data(), needle.size());
          ASSERT_EQ(OffsetOf(got, text), static_cast<int64_t>(at))
              << Describe(std::string_view(text, length), needle) << ", from " << shift
              << " past a 64-byte boundary" << (nearMiss ? ", after a near miss" : "");
        }
}

INSTANTIATE_TEST_SUITE_P(Forms, PairBlockForm, ::testing::ValuesIn(PairBlockForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

}  // namespace
