// The cases that hurt, for every routine of search/ and every PairBlock form:
//
//   - needles of 1 byte to 4 KiB in five families: seeded random over "ab",
//     period 2 ("abab..."), period 3 ("aabaab..."), a run of 'a' ending in
//     'b', and a run of 'a' with one 'b' in the middle; the last two are the
//     inputs where a scan that verifies forwards (or backwards) redoes the
//     most work, the periodic ones where a skip or a resume may jump past an
//     overlapping occurrence;
//   - texts with 1, 64, 2,368 and 2,623 positions (the text's length less the
//     needle's, plus one) and, for needles of 1, 2 and 16 bytes, 100,000:
//     the AVX-512 forms take four blocks with prefetch hints only while
//     2,304 positions remain past the first line boundary (kAhead and four
//     blocks, search/pair/PairBlockAvx512.h), and with VBMI the turns of
//     needles of two bytes or more go to VbmiTurns first, which
//     leaves the prefetching loop to one-byte needles; so 2,368 positions
//     reach every loop of every form and 2,623 also each form's last partial
//     block. Over a background of 'a' (every position a candidate of the
//     pair, none of the whole needle) and one of seeded random "ab", with
//     the needle planted at the first position, at the last, or nowhere;
//   - every occurrence of a needle in texts full of overlapping ones, found
//     by repeated searches that each begin one past the last occurrence
//     (the start argument, InstrCi's resume cell, or the rest of the text),
//     against the naive reference's list;
//   - null pointers with length 0 where a routine takes lengths.
//
// Each string is placed hard against an unreadable page, ending at its last
// readable byte (the terminator, for the routines that take zero-terminated
// strings) and beginning at its first. The folding routines get the needle
// in capitals over a text in lower case. Each call is checked against the
// offset the text was built to give (std::string::find on it) and, where
// text length times needle length is at most 256 Ki (the references are
// naive scans), its result code against its reference's. Each routine is called within its contract: finstr and InstrQX
// take needles of one byte or more, BoyerMoore of two or more (it answers -2
// below), InstrCi of two or more (a one-byte pattern pairs with the text's
// terminator).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/Printable.h"
#include "search/search.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/PairBlockForms.h"
#include "testsupport/TestStrings.h"
#include "testsupport/reference/BoyerMooreReference.h"
#include "testsupport/reference/InStringVReference.h"
#include "testsupport/reference/InstrCiReference.h"
#include "testsupport/reference/InstrQXReference.h"
#include "testsupport/reference/KestrumReference.h"
#include "testsupport/reference/PairBlockReference.h"
#include "testsupport/reference/finstrReference.h"

namespace {

constexpr long None = -1;

// One call's strings, as placed.
struct Call {
  const char* text;
  std::size_t textLength;
  const char* needle;
  std::size_t needleLength;
};

// A routine behind one interface: the 0-based offset (counted from text) of
// the leftmost occurrence at or after `from`, or None; the raw result of the
// routine and of its reference for the search from 0, for a check of the
// codes themselves.
struct Routine {
  std::string name;
  bool terminated;        // takes zero-terminated strings (no zero byte inside)
  std::size_t minNeedle;  // shortest needle within its contract
  bool fold;              // ASCII-folding: given the needle in capitals
  long (*find)(const Call& c, std::size_t from, const PairBlockForm* form);
  long (*raw)(const Call& c, const PairBlockForm* form);        // the routine's own result code
  long (*reference)(const Call& c, const PairBlockForm* form);  // the reference's raw result
  const PairBlockForm* form = nullptr;
};

long Address(const char* base, const char* found) { return found ? static_cast<long>(found - base) : None; }
bool StartsWith(const Call& c) { return std::memcmp(c.text, c.needle, c.needleLength) == 0; }
int32_t I32(std::size_t n) { return static_cast<int32_t>(n); }

std::vector<Routine> Routines() {
  std::vector<Routine> r = {
      {"finstr", true, 1, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         const int32_t at = finstr(I32(from), c.text, c.needle);
         if (at != 0) return at;
         return from == 0 && StartsWith(c) ? 0 : None;  // 0 is both "none" and "at 0"
       },
       [](const Call& c, const PairBlockForm*) -> long { return finstr(0, c.text, c.needle); },
       [](const Call& c, const PairBlockForm*) -> long { return FinstrReference(0, c.text, c.needle); }},
      {"InstrQX", true, 1, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         const int32_t at = InstrQX(1, c.text + from, c.needle, 0);
         return at == 0 ? None : static_cast<long>(from) + at - 1;
       },
       [](const Call& c, const PairBlockForm*) -> long { return InstrQX(1, c.text, c.needle, 0); },
       [](const Call& c, const PairBlockForm*) -> long { return InstrQXReference(1, c.text, c.needle, 0); }},
      {"InStringV", true, 1, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         // -1 for a needle as long as the text: the caller compares the two.
         const int32_t at = InStringV(c.text + from, c.needle);
         if (at == -1 && c.needleLength == c.textLength - from)
           return std::memcmp(c.text + from, c.needle, c.needleLength) == 0 ? static_cast<long>(from) : None;
         return at <= 0 ? None : static_cast<long>(from) + at - 1;
       },
       [](const Call& c, const PairBlockForm*) -> long { return InStringV(c.text, c.needle); },
       [](const Call& c, const PairBlockForm*) -> long { return InStringVReference(c.text, c.needle); }},
      {"istring", true, 1, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         const int32_t at = istring(I32(from) + 1, c.text, c.needle);
         if (at == -1 && c.needleLength == c.textLength) return from == 0 && StartsWith(c) ? 0 : None;
         return at <= 0 ? None : at - 1;
       },
       [](const Call& c, const PairBlockForm*) -> long { return istring(1, c.text, c.needle); },
       [](const Call& c, const PairBlockForm*) -> long { return IstringReference(1, c.text, c.needle); }},
      // Repeated searches after the first go through the resume cell (start 0).
      {"InstrCi mode 0", true, 2, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         if (from != 0 && InstrCiResumeOffset() != I32(from)) {
           ADD_FAILURE() << "the resume cell holds " << InstrCiResumeOffset() << ", not " << from;
           return None;
         }
         return Address(c.text, InstrCi(from == 0 ? 1 : 0, c.text, c.needle, 0));
       },
       [](const Call& c, const PairBlockForm*) -> long { return Address(c.text, InstrCi(1, c.text, c.needle, 0)); },
       [](const Call& c, const PairBlockForm*) -> long {
         return Address(c.text, InstrCiReference(0, c.text, c.needle, 0));
       }},
      {"InstrCi mode 1", true, 2, true,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         if (from != 0 && InstrCiResumeOffset() != I32(from)) {
           ADD_FAILURE() << "the resume cell holds " << InstrCiResumeOffset() << ", not " << from;
           return None;
         }
         return Address(c.text, InstrCi(from == 0 ? 1 : 0, c.text, c.needle, 1));
       },
       [](const Call& c, const PairBlockForm*) -> long { return Address(c.text, InstrCi(1, c.text, c.needle, 1)); },
       [](const Call& c, const PairBlockForm*) -> long {
         return Address(c.text, InstrCiReference(0, c.text, c.needle, 1));
       }},
      {"BoyerMoore", false, 2, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         const int32_t at = BoyerMoore(I32(from), c.text, I32(c.textLength), c.needle, I32(c.needleLength));
         return at < 0 ? None : at;
       },
       [](const Call& c, const PairBlockForm*) -> long {
         return BoyerMoore(0, c.text, I32(c.textLength), c.needle, I32(c.needleLength));
       },
       [](const Call& c, const PairBlockForm*) -> long {
         return reference::BoyerMooreReference(0, c.text, I32(c.textLength), c.needle, I32(c.needleLength));
       }},
      {"BMKestrum", true, 1, false,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         return Address(c.text, BMKestrum(c.text + from, c.needle));
       },
       [](const Call& c, const PairBlockForm*) -> long { return Address(c.text, BMKestrum(c.text, c.needle)); },
       [](const Call& c, const PairBlockForm*) -> long {
         return Address(c.text, reference::FirstOccurrence(c.text, c.needle));
       }},
      {"BMiKestrum", true, 1, true,
       [](const Call& c, std::size_t from, const PairBlockForm*) -> long {
         return Address(c.text, BMiKestrum(c.text + from, c.needle));
       },
       [](const Call& c, const PairBlockForm*) -> long { return Address(c.text, BMiKestrum(c.text, c.needle)); },
       [](const Call& c, const PairBlockForm*) -> long {
         return Address(c.text, reference::FirstOccurrenceFolded(c.text, c.needle));
       }},
  };
  for (const PairBlockForm& form : PairBlockForms) {
    if (!PairBlockRuns(form.width)) continue;
    r.push_back({form.name, false, 0, form.fold,
                 [](const Call& c, std::size_t from, const PairBlockForm* f) -> long {
                   return Address(c.text, f->search(c.text + from, c.textLength - from, c.needle, c.needleLength));
                 },
                 [](const Call& c, const PairBlockForm* f) -> long {
                   return Address(c.text, f->search(c.text, c.textLength, c.needle, c.needleLength));
                 },
                 [](const Call& c, const PairBlockForm* f) -> long {
                   return Address(c.text, PairBlockReference(c.text, c.textLength, c.needle, c.needleLength, f->fold));
                 },
                 &form});
  }
  return r;
}

std::string Capitals(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
  return s;
}

// A needle of `length` bytes of family `family` (0 to 4), always holding a 'b'.
std::string Needle(int family, std::size_t length, std::mt19937& rng) {
  std::string n;
  switch (family) {
    case 0:
      n = RandomString(rng, length, "ab");
      break;
    case 1:
      for (std::size_t i = 0; i < length; ++i) n += "ab"[i % 2];
      break;
    case 2:
      for (std::size_t i = 0; i < length; ++i) n += "aab"[i % 3];
      break;
    case 3:
      n = std::string(length - 1, 'a') + 'b';
      break;
    default:
      n = std::string(length, 'a');
      n[length / 2] = 'b';
      break;
  }
  if (n.find('b') == std::string::npos) n.back() = 'b';
  return n;
}
const char* const FamilyNames[] = {"random", "period 2", "period 3", "a..ab", "a..b..a"};

std::string Describe(const std::string& text, const std::string& needle) {
  return "text of " + std::to_string(text.size()) + " bytes \"" + Printable(text.substr(0, 40), Utf8::Escaped) +
         (text.size() > 40 ? "...\"" : "\"") + ", needle of " + std::to_string(needle.size()) + " bytes \"" +
         Printable(needle.substr(0, 40), Utf8::Escaped) + (needle.size() > 40 ? "...\"" : "\"");
}

class HardCasesOnce : public testing::Test {
 protected:
  HardCasesOnce() : small_(8192), large_(110000), needles_(8192) {}

  // Every routine on text and needle (in capitals for the folding ones),
  // both placements of the text; `want` is the leftmost occurrence. Each
  // placement is made once for the routines that take it.
  void ExpectEveryRoutine(const std::string& text, const std::string& needle, const std::string& what) {
    const std::size_t found = text.find(needle);
    const long want = found == std::string::npos ? None : static_cast<long>(found);
    GuardedBuffer& texts = text.size() < small_.capacity() ? small_ : large_;
    for (bool atStart : {false, true})
      for (bool terminated : {false, true}) {
        const char* t = terminated ? (atStart ? texts.StringAtStart(text) : texts.StringAtEnd(text))
                                   : (atStart ? texts.PlaceAtStart(text) : texts.PlaceAtEnd(text));
        for (bool fold : {false, true}) {
          const std::string n = fold ? Capitals(needle) : needle;
          const Call c = {t, text.size(), terminated ? needles_.StringAtEnd(n) : needles_.PlaceAtEnd(n), n.size()};
          for (const Routine& r : routines_) {
            if (r.terminated != terminated || r.fold != fold || needle.size() < r.minNeedle) continue;
            SCOPED_TRACE(r.name + ": " + what + ", " + Describe(text, n) +
                         (atStart ? ", text after a guard page" : ", text against a guard page"));
            ASSERT_EQ(r.find(c, 0, r.form), want);
            // The references are naive scans: their codes are compared where that is quick.
            if (text.size() * needle.size() <= (std::size_t{1} << 18)) {
              ASSERT_EQ(r.raw(c, r.form), r.reference(c, r.form));
            }
          }
        }
      }
  }

  // The text against the end of its buffer, the needle against the end of its own.
  Call Place(const Routine& r, const std::string& text, const std::string& needle) {
    GuardedBuffer& texts = text.size() < small_.capacity() ? small_ : large_;
    const char* t = r.terminated ? texts.StringAtEnd(text) : texts.PlaceAtEnd(text);
    return {t, text.size(), r.terminated ? needles_.StringAtEnd(needle) : needles_.PlaceAtEnd(needle), needle.size()};
  }

  GuardedBuffer small_, large_, needles_;
  const std::vector<Routine> routines_ = Routines();
};

// The same, once per needle length.
class HardCases : public HardCasesOnce, public testing::WithParamInterface<std::size_t> {};

// The needle at the first position, at the last, and nowhere, over both
// backgrounds, for every family; one test per needle length.
TEST_P(HardCases, MatchAtFirstAndLastPosition) {
  const std::size_t m = GetParam();
  std::mt19937 rng(20261225 + static_cast<unsigned>(m));
  std::vector<std::size_t> positions = {1, 64, 2368, 2623};
  if (m == 1 || m == 2 || m == 16) positions.push_back(100000);
  for (int family = 0; family < 5; ++family) {
    const std::string needle = Needle(family, m, rng);
    for (std::size_t p : positions) {
      const std::size_t length = p + m - 1;
      for (int background = 0; background < 2; ++background) {
        const std::string base = background == 0 ? std::string(length, 'a') : RandomString(rng, length, "ab");
        for (int plant = 0; plant < 3; ++plant) {
          std::string text = base;
          if (plant == 1) text.replace(0, m, needle);
          if (plant == 2) text.replace(length - m, m, needle);
          const std::string what = std::string(FamilyNames[family]) + " needle, " +
                                   (background == 0 ? "a-run" : "random") + " background, " +
                                   (plant == 0   ? "not planted"
                                    : plant == 1 ? "at the first position"
                                                 : "at the last position");
          ASSERT_NO_FATAL_FAILURE(ExpectEveryRoutine(text, needle, what));
        }
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(NeedleLengths, HardCases, testing::Values(1, 2, 3, 5, 16, 33, 64, 65, 257, 300, 1024, 4096));

// Every occurrence, found by repeated searches from one past the last.
TEST_F(HardCasesOnce, RepeatedSearchesFindEveryOccurrence) {
  std::mt19937 rng(4711);
  struct Text {
    std::string text, needle;
  };
  std::vector<Text> cases = {
      {std::string(5000, 'a'), "aa"},
      {std::string(5000, 'a'), std::string(300, 'a')},
      {std::string(2000, 'a') + 'b' + std::string(2000, 'a') + 'b', "aab"},
  };
  std::string ab, aab;
  for (int i = 0; i < 2500; ++i) ab += "ab";
  for (int i = 0; i < 1700; ++i) aab += "aab";
  cases.push_back({ab, "abab"});
  cases.push_back({ab, "ba"});
  cases.push_back({aab, "aabaa"});
  cases.push_back({aab, aab.substr(0, 301)});
  cases.push_back({aab, aab.substr(1, 1024)});
  for (int i = 0; i < 4; ++i) {
    const std::string text = RandomString(rng, 5000, i < 2 ? "ab" : "abc");
    cases.push_back({text, text.substr(rng() % 4000, 3 + i)});
  }
  for (const Text& t : cases) {
    std::vector<long> every;
    for (std::size_t at = 0; at + t.needle.size() <= t.text.size(); ++at)
      if (PairBlockReference(t.text.data() + at, t.needle.size(), t.needle.data(), t.needle.size(), false) != nullptr)
        every.push_back(static_cast<long>(at));
    ASSERT_GT(every.size(), 1u);
    for (const Routine& r : routines_) {
      if (t.needle.size() < r.minNeedle) continue;
      const std::string n = r.fold ? Capitals(t.needle) : t.needle;
      const Call c = Place(r, t.text, n);
      SCOPED_TRACE(r.name + ": " + Describe(t.text, n));
      std::vector<long> found;
      for (long at = r.find(c, 0, r.form); at != None; at = r.find(c, static_cast<std::size_t>(at) + 1, r.form)) {
        ASSERT_LT(found.size(), every.size()) << "more occurrences than there are";
        found.push_back(at);
        if (static_cast<std::size_t>(at) + 1 > c.textLength) break;
      }
      ASSERT_EQ(found, every);
    }
  }
}

// Null pointers with length 0, where a routine takes lengths.
TEST(HardCasesNull, NullPointersWithLengthZero) {
  static const char text[] = "abc";
  for (const PairBlockForm& form : PairBlockForms) {
    if (!PairBlockRuns(form.width)) continue;
    SCOPED_TRACE(form.name);
    EXPECT_EQ(form.search(nullptr, 0, nullptr, 0), nullptr);  // the empty needle at the text: null
    EXPECT_EQ(form.search(nullptr, 0, "ab", 2), nullptr);
    EXPECT_EQ(form.search(text, 3, nullptr, 0), text);
  }
  EXPECT_EQ(BoyerMoore(0, nullptr, 0, nullptr, 0), -2);
  EXPECT_EQ(BoyerMoore(0, nullptr, 0, "ab", 2), -1);
  EXPECT_EQ(BoyerMoore(0, text, 3, nullptr, 0), -2);
  EXPECT_EQ(BoyerMoore(5, nullptr, 0, "ab", 2), -1);
}

}  // namespace
