// The folded compares many bytes at a time (Mismatch.h) and the folded
// Two-Way's scan for its critical letter, at the edges of their steps: a
// difference at every byte of a 16- and 8-byte step and of the byte-by-byte
// tail, lengths around multiples of 8 and 16, the bytes at the fold's edges,
// and every string hard against an unreadable page.
#include "search/pair/Mismatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "search/pair/TwoWay.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/reference/PairBlockReference.h"

namespace {

using pairblock::Byte;

const Byte* U(const char* p) { return reinterpret_cast<const Byte*>(p); }

// Every byte value in every lane of a word and of 16 bytes, the other lanes
// letters and non-letters of both cases, against the letter test byte by
// byte: 0x20 for A-Z and a-z only.
TEST(LetterBits, MarksEachLaneAsOneByte) {
  const Byte others[] = {'A', 'z', '@', '[', '`', '{', 0xC1, 0xFF};
  for (Byte other : others)
    for (int value = 0; value < 256; ++value)
      for (int lane = 0; lane < 16; ++lane) {
        Byte bytes[16];
        std::memset(bytes, other, sizeof bytes);
        bytes[lane] = static_cast<Byte>(value);
        uint64_t word;
        std::memcpy(&word, bytes + (lane & 8), 8);
        const uint64_t bits8 = pairblock::LetterBits8(word);
        Byte bits16[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bits16),
                         pairblock::LetterBits16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))));
        for (int k = 0; k < 16; ++k) {
          const Byte expected = static_cast<Byte>(pairblock::FoldAscii(bytes[k]) - 'a') < 26 ? 0x20 : 0;
          ASSERT_EQ(bits16[k], expected) << "value " << value << " lane " << lane;
          if ((k & 8) == (lane & 8)) {
            ASSERT_EQ(static_cast<Byte>(bits8 >> 8 * (k & 7)), expected) << "value " << value << " lane " << lane;
          }
        }
      }
}

// Two strings equal under folding (their cases mixed) but for one pair of
// bytes at `at`; each pair says whether the fold takes it as equal.
struct Pair {
  char a, b;
  bool foldedEqual;
};
const Pair Pairs[] = {
    {'A', 'a', true},        {'z', 'Z', true},        {'M', 'm', true},     {'@', '`', false},
    {'[', '{', false},       {'a', 'b', false},       {'Z', '[', false},    {'`', 'a', false},
    {'\xc1', '\xe1', false}, {'\xda', '\xfa', false}, {'\x80', 'A', false}, {'\xff', '\x7f', false},
};

TEST(Mismatch, FindsTheDifferenceAtEveryByteOfEveryStep) {
  GuardedBuffer left, right;
  for (std::size_t length = 1; length <= 72; ++length)
    for (const Pair& pair : Pairs)
      for (std::size_t at = 0; at < length; ++at)
        for (bool atEnd : {false, true}) {
          std::string a(length, 'q'), b(length, 'Q');
          for (std::size_t k = 0; k < length; k += 3) a[k] = b[k] = "k9["[k / 3 % 3];
          a[at] = pair.a;
          b[at] = pair.b;
          const char* x = atEnd ? left.PlaceAtEnd(a) : left.PlaceAtStart(a);
          const char* y = atEnd ? right.PlaceAtEnd(b) : right.PlaceAtStart(b);
          const auto n = static_cast<std::ptrdiff_t>(length), k = static_cast<std::ptrdiff_t>(at);
          const std::ptrdiff_t first = pair.foldedEqual ? n : k, last = pair.foldedEqual ? -1 : k;
          ASSERT_EQ(pairblock::FirstMismatch<true>(U(x), U(y), 0, n), first) << length << " at " << at;
          ASSERT_EQ(pairblock::LastMismatch<true>(U(x), U(y), n - 1, -1), last) << length << " at " << at;
          // A range that starts or stops past the difference does not see it.
          ASSERT_EQ(pairblock::FirstMismatch<true>(U(x), U(y), k + 1, n), n);
          ASSERT_EQ(pairblock::LastMismatch<true>(U(x), U(y), k - 1, -1), -1);
          // The fold takes one side's letter bits: either side may be it.
          ASSERT_EQ(pairblock::FirstMismatch<true>(U(y), U(x), 0, n), first) << length << " at " << at;
          ASSERT_EQ(pairblock::LastMismatch<true>(U(y), U(x), n - 1, -1), last) << length << " at " << at;
          // The exact compare sees every pair of unequal bytes.
          ASSERT_EQ(pairblock::FirstMismatch<false>(U(x), U(y), k, n), k);
          ASSERT_EQ(pairblock::LastMismatch<false>(U(x), U(y), k, -1), k);
        }
}

// The forms that may read the whole strings: every range that starts at i
// and runs to the end (Two-Way's forward compare), and every range that ends
// at i and stops before `stop` (its backward one, stop -1 or a remembered
// prefix), so that the last step reaches over bytes before or after the
// range at every offset and must leave a difference there out.
TEST(Mismatch, LeavesOutTheBytesItReadsOutsideTheRange) {
  GuardedBuffer left, right;
  for (std::size_t length = 1; length <= 40; ++length)
    for (const Pair& pair : {Pairs[0], Pairs[3], Pairs[8]})
      for (std::size_t at = 0; at < length; ++at)
        for (bool atEnd : {false, true}) {
          std::string a(length, 'q'), b(length, 'Q');
          a[at] = pair.a;
          b[at] = pair.b;
          const char* x = atEnd ? left.PlaceAtEnd(a) : left.PlaceAtStart(a);
          const char* y = atEnd ? right.PlaceAtEnd(b) : right.PlaceAtStart(b);
          const auto n = static_cast<std::ptrdiff_t>(length), k = static_cast<std::ptrdiff_t>(at);
          for (std::ptrdiff_t i = 0; i <= n; ++i) {
            const std::ptrdiff_t first = !pair.foldedEqual && k >= i ? k : n;
            ASSERT_EQ(pairblock::FirstMismatch<true>(U(x), U(y), i, n, 0), first) << length << " from " << i;
          }
          for (std::ptrdiff_t stop = -1; stop < n; ++stop)
            for (std::ptrdiff_t i = stop; i < n; ++i) {
              const std::ptrdiff_t last = !pair.foldedEqual && k <= i && k > stop ? k : stop;
              ASSERT_EQ(pairblock::LastMismatch<true>(U(x), U(y), i, stop, n), last)
                  << length << " at " << at << " down from " << i << " to " << stop;
            }
        }
}

// Two differences: the first and last of them are reported, not the other.
TEST(Mismatch, ReportsTheNearerOfTwoDifferences) {
  for (std::size_t length : {16, 17, 24, 31, 32, 33, 48}) {
    for (std::size_t p = 0; p < length; ++p)
      for (std::size_t q = p + 1; q < length; ++q) {
        std::string a(length, 'x'), b(length, 'X');
        b[p] = 'y';
        b[q] = '{';
        const auto n = static_cast<std::ptrdiff_t>(length);
        ASSERT_EQ(pairblock::FirstMismatch<true>(U(a.data()), U(b.data()), 0, n), static_cast<std::ptrdiff_t>(p));
        ASSERT_EQ(pairblock::LastMismatch<true>(U(a.data()), U(b.data()), n - 1, -1), static_cast<std::ptrdiff_t>(q));
      }
  }
}

// The folded Two-Way over a run of one letter, its needle's odd letter (the
// critical byte the scan looks for) in the text once, in either case, at
// every position of texts of every length up to 160 bytes past the needle's,
// or not at all, or only as bytes that are not it; text against a guard page.
TEST(FoldedTwoWay, FindsTheCriticalLetterAtEveryPosition) {
  GuardedBuffer memory;
  for (std::size_t needleLength : {3, 9, 40})
    for (bool oddLast : {false, true}) {
      std::string needle(needleLength, 'A');
      // Last, the odd letter is the critical byte and the scan's last byte the text's.
      needle[oddLast ? needleLength - 1 : needleLength / 2] = 'b';
      // Every length up to past two turns of the 64-byte scan, so that its
      // last turn ends at every byte of the text's end.
      for (std::size_t length = needleLength; length <= needleLength + 160; ++length) {
        for (char odd : {'b', 'B', '\xc2', '"', 'c'})
          for (std::size_t at = 0; at <= length; ++at) {
            std::string text(length, 'a');
            if (at < length) text[at] = odd;
            const char* t = memory.PlaceAtEnd(text);
            const char* got = pairblock::TwoWay(U(t), length, 0, U(needle.data()), needleLength, true);
            const char* expected = PairBlockReference(t, length, needle.data(), needleLength, true);
            ASSERT_EQ(got, expected) << "needle " << needleLength << ", text " << length << ", '" << odd << "' at "
                                     << at;
          }
      }
    }
}

}  // namespace
