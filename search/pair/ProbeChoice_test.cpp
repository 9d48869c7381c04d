#include "search/pair/ProbeChoice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/Printable.h"

namespace {

std::string A(std::size_t n) { return std::string(n, 'a'); }
std::string Repeat(const std::string& s, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += s;
  return out;
}
// The period "ab" with its byte at `at` replaced by `c`.
std::string PeriodWithC(std::size_t length, std::size_t at) {
  std::string s = Repeat("ab", length / 2 + 1).substr(0, length);
  s[at] = 'c';
  return s;
}

struct Case {
  std::string needle;
  bool fold;
  std::size_t third;       // the offset the third probe takes
  std::size_t fourth = 0;  // the fourth probe's, or 0 for none
};

// clang-format off
const Case Cases[] = {
  // An ordinary last byte keeps its probe.
  {"wings", false, 4}, {"abc", false, 2},
  // Weak last bytes are stepped past: common by the table (space, `e`), a
  // UTF-8 lead byte (a needle cut inside a Cyrillic or CJK character), a byte
  // of the pair's.
  {"xy wing ", false, 6}, {"quite", false, 3}, {"\xd0\xb8\xd1\x81\xd1\x82\xd0", false, 5},
  {"\xe6\x8f\x90\xe7\xa4\xba\xe6", false, 5}, {"that", false, 2}, {"xyzzyx", false, 3}, {"xyzzyY", true, 3},
  {"xyzzyY", false, 5},
  // The lead bytes' range, 0xC2 to 0xF4, at both ends and just outside.
  {"xyz\xc2", false, 2}, {"xy\xf0\x9f\x98\x80\xf4", false, 5}, {"xyz\xc1", false, 3}, {"xyz\xf5", false, 3},
  // All weak: the rarest, ties to the later offset; space ranks below `e`.
  {"qq e ", false, 3}, {"qq  ", false, 3},
  // Only as far back as the window (8 bytes): the `k` before it is not seen.
  {"qqk" + std::string(8, ' '), false, 10},
  // A run or period of the pair's bytes with one odd byte, anywhere: the
  // probe goes on it, by the window or by the scan before it (16 bytes a
  // step, then byte by byte). Found by the scan, it also gets a fourth
  // probe: on the last byte of a run, and in a period of two on the last
  // byte at the odd byte's phase (the last or the one before).
  {A(7) + "b" + A(8), false, 7, 15}, {A(2) + "b" + A(13), false, 2, 15}, {A(14) + "b" + A(1), false, 14},
  {A(2047) + "b" + A(2048), false, 2047, 4095}, {A(20) + "b" + A(100), false, 20, 120},
  {A(3) + "b" + A(40), false, 3, 43}, {A(8) + "b" + A(7), false, 8},
  {PeriodWithC(42, 19), false, 19, 41}, {PeriodWithC(42, 20), false, 20, 40}, {PeriodWithC(4096, 2), false, 2, 4094},
  {PeriodWithC(256, 126), false, 126, 254}, {PeriodWithC(256, 127), false, 127, 255},
  {PeriodWithC(16, 6), false, 6, 14}, {PeriodWithC(16, 7), false, 7, 15},
  // Folded, the pair's letters in either case are the pair's (and `a`, `A`
  // one byte of a period of two under the fold, two bytes without it).
  {"ab" + std::string(30, 'A') + "x" + std::string(10, 'B'), true, 32, 42},
  {"ab" + std::string(30, 'A') + "x" + std::string(10, 'B'), false, 42},
  {"aA" + std::string(30, 'a') + "x" + std::string(11, 'A'), true, 32, 43},
  {"aA" + std::string(30, 'a') + "x" + std::string(11, 'A'), false, 32, 42},
  // The odd byte in the pair, or none: the last byte.
  {"b" + A(15), false, 15}, {"ab" + A(14), false, 15}, {Repeat("ab", 300), false, 599}, {A(3), false, 2},
  {PeriodWithC(16, 0), false, 14}, {PeriodWithC(16, 1), false, 15},
};
// clang-format on

TEST(ChooseProbes, Table) {
  for (const Case& c : Cases) {
    const auto* n = reinterpret_cast<const unsigned char*>(c.needle.data());
    const pairblock::ProbeOffsets got = pairblock::ChooseProbes(n, c.needle.size(), c.fold);
    EXPECT_EQ(got.offset[0], 0u);
    EXPECT_EQ(got.offset[1], 1u);
    const std::string what = "needle \"" + Printable(c.needle.substr(0, 60), Utf8::Escaped) + "\" (" +
                             std::to_string(c.needle.size()) + " bytes)" + (c.fold ? " folded" : "");
    EXPECT_EQ(got.offset[2], c.third) << what;
    EXPECT_EQ(pairblock::HasFourthProbe(c.needle.size(), got.offset[2]), c.fourth != 0) << what;
    // The one-shot entry's test of the last byte lets every such needle by.
    if (c.fourth != 0) {
      EXPECT_TRUE(pairblock::MayHaveFourthProbe(n, c.needle.size(), c.fold)) << what;
    }
    if (c.fourth != 0) {
      EXPECT_EQ(pairblock::FourthProbe(n, c.needle.size(), got.offset[2], c.fold), c.fourth) << what;
    }
  }
}

// The odd byte of a run or a period of two at every offset before the
// window, so at every place in the scan's steps (16 bytes, then byte by
// byte): the third probe goes on it, with a fourth.
TEST(ChooseProbes, OddByteAtEveryOffsetBeforeTheWindow) {
  for (std::size_t length = 11; length <= 150; ++length)
    for (std::size_t odd = 2; odd + 8 < length; ++odd)
      for (bool period : {false, true}) {
        std::string needle = period ? PeriodWithC(length, odd) : A(length);
        if (!period) needle[odd] = 'b';
        const auto got = pairblock::ChooseProbes(reinterpret_cast<const unsigned char*>(needle.data()), length, false);
        EXPECT_EQ(got.offset[2], odd) << length << " " << period;
        EXPECT_TRUE(pairblock::HasFourthProbe(length, got.offset[2])) << length << " " << odd << " " << period;
        EXPECT_TRUE(pairblock::MayHaveFourthProbe(reinterpret_cast<const unsigned char*>(needle.data()), length, false))
            << length << " " << odd << " " << period;
      }
}

// Every offset a probe can take lies inside the needle, at 2 or past it for
// the third, whatever the needle's length; a needle of one or two bytes
// reads nothing past its end.
TEST(ChooseProbes, OffsetsInsideTheNeedle) {
  for (std::size_t length = 1; length <= 80; ++length)
    for (const std::string& needle : {A(length), Repeat("ab", length).substr(0, length), std::string(length, ' ')})
      for (bool fold : {false, true}) {
        const auto got = pairblock::ChooseProbes(reinterpret_cast<const unsigned char*>(needle.data()), length, fold);
        if (length < 3) {
          EXPECT_EQ(got.offset[2], 1u);
          continue;
        }
        EXPECT_GE(got.offset[2], 2u) << length;
        EXPECT_LT(got.offset[2], length) << length;
        if (pairblock::HasFourthProbe(length, got.offset[2])) {
          const auto* n = reinterpret_cast<const unsigned char*>(needle.data());
          EXPECT_GT(pairblock::FourthProbe(n, length, got.offset[2], fold), got.offset[2]) << length;
          EXPECT_LT(pairblock::FourthProbe(n, length, got.offset[2], fold), length) << length;
        }
      }
}

}  // namespace

namespace {

// The rule as the header states it, byte by byte from the frequency table,
// with no table of scores and no shortcut for the last byte.
std::size_t ThirdByTheRule(const std::string& needle, bool fold) {
  using pairblock::FoldAscii;
  using pairblock::kByteFrequency;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(needle[k]); };
  const auto folded = [&](unsigned char b) { return fold ? FoldAscii(b) : b; };
  const auto pair = [&](std::size_t k) {
    return folded(byte(k)) == folded(byte(0)) || folded(byte(k)) == folded(byte(1));
  };
  const auto lead = [&](std::size_t k) { return byte(k) >= 0xC2 && byte(k) <= 0xF4; };
  const auto count = [&](std::size_t k) {
    const unsigned char lower = folded(byte(k));
    if (!fold || lower < 'a' || lower > 'z') return uint32_t{kByteFrequency[byte(k)]};
    return uint32_t{kByteFrequency[lower]} + kByteFrequency[lower - 0x20];
  };
  const std::size_t end = needle.size() - 1, stop = end >= 2 + 8 ? end + 1 - 8 : 2;
  for (std::size_t k = end + 1; k-- > stop;)
    if (!pair(k) && !lead(k) && count(k) <= 65536 / 32) return k;
  // The rarest: pair bytes last, lead bytes before them, ties to the later offset.
  std::size_t best = end;
  uint64_t bestRank = ~uint64_t{0};
  for (std::size_t k = end + 1; k-- > stop;) {
    const uint64_t rank = pair(k) ? 3ull << 32 : lead(k) ? 2ull << 32 : count(k);
    if (rank < bestRank) best = k, bestRank = rank;
  }
  if (!pair(best)) return best;
  for (std::size_t k = stop; k-- > 2;)
    if (!pair(k)) return k;
  return end;
}

// Seeded needles of every length up to 40 over small alphabets (so that
// weak bytes, pair bytes and runs are common), with letters, lead bytes and
// common bytes mixed in: the choice is the rule's.
TEST(ChooseProbes, AgreesWithTheRule) {
  const std::string alphabets[] = {"ab", "abAB ", "eEtT \xd0\xb8", "aZq\xc2\xf4\xc1\xf5x", "e a.\n,"};
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (const std::string& alphabet : alphabets)
    for (std::size_t length = 3; length <= 40; ++length)
      for (int trial = 0; trial < 40; ++trial) {
        std::string needle(length, 0);
        for (char& c : needle) {
          state ^= state << 13, state ^= state >> 7, state ^= state << 17;
          c = alphabet[state % alphabet.size()];
        }
        for (bool fold : {false, true}) {
          const auto got = pairblock::ChooseProbes(reinterpret_cast<const unsigned char*>(needle.data()), length, fold);
          ASSERT_EQ(got.offset[2], ThirdByTheRule(needle, fold))
              << "needle \"" << Printable(needle, Utf8::Escaped) << "\"" << (fold ? " folded" : "");
        }
      }
}

}  // namespace
