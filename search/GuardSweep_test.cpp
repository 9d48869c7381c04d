// Guard-page sweep of every search routine against its naive reference.
//
// Texts of every length 0 to 200 and one of a page minus one byte; needles of
// 0 to 33 bytes (two 16-byte blocks and one more), 63 to 65 and 255 to 257;
// start offsets 0 to 63 where a routine takes a start. Each string is placed
// twice: with its terminator (for BoyerMoore's plain ranges, its last byte) as
// the last byte before an unreadable page, and beginning at the first byte
// after one; every other byte of the buffer is 0xA5, so that a routine which
// misses a terminator reads filler and then faults instead of stopping on a
// neighbouring zero. Placing texts of every length against the same page end
// moves their first byte through all 16 offsets of a block, and the terminator
// through all 16 when they start on the page.
//
// The needles are chosen so that matches happen: one cut from the text at a
// varying offset, one cut from its end, and a near miss (the first cut with
// its last byte changed to one the text never holds); needles longer than the
// text begin with the whole text, so that a partial match runs into its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Printable.h"
#include "search/pair/PairBlock.h"
#include "search/scan/InStringV.h"
#include "search/scan/InstrCi.h"
#include "search/scan/InstrQX.h"
#include "search/scan/finstr.h"
#include "search/scan/istring.h"
#include "search/skip/BMKestrum.h"
#include "search/skip/BMiKestrum.h"
#include "search/skip/BoyerMoore.h"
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

constexpr int PageSize = 4096;
constexpr char Absent = 'z';  // in no alphabet below, and not folded onto any of their bytes
constexpr int MaxFailures = 10;

std::vector<int> TextLengths() {
  std::vector<int> lengths;
  for (int n = 0; n <= 200; ++n) lengths.push_back(n);
  lengths.push_back(PageSize - 1);  // with its terminator, exactly one page
  return lengths;
}

// One placed text and one placed needle, with what a failure message needs.
struct Call {
  const char* text;
  int32_t textLength;
  const char* needle;
  int32_t needleLength;
  std::string_view textBytes;
  std::string_view needleBytes;
  bool textAtStart;
  bool needleAtStart;
  uint32_t seed;

  std::string Describe() const {
    std::string s = "text " + std::to_string(textLength) + " bytes (seed " + std::to_string(seed) + ", " +
                    (textAtStart ? "after" : "against") + " a guard page)";
    if (textLength <= 200) s += " \"" + Printable(textBytes, Utf8::Escaped) + "\"";
    s += ", needle " + std::to_string(needleLength) + " bytes (" + (needleAtStart ? "after" : "against") +
         " a guard page) \"" + Printable(needleBytes, Utf8::Escaped) + "\"";
    return s;
  }
};

class GuardSweep : public ::testing::Test {
 protected:
  // Check(call) compares the routine with its reference for every start and
  // mode it takes, and reports each difference with Fail.
  template <typename Check>
  void Run(std::string_view alphabet, bool terminated, Check check) {
    for (int length : TextLengths()) {
      const auto seed = static_cast<uint32_t>(length) * 2654435761u + 17;
      std::mt19937 rng(seed);
      const std::string text = RandomString(rng, static_cast<std::size_t>(length), alphabet);
      for (bool textAtStart : {false, true}) {
        const char* placedText = Place(text_, text, terminated, textAtStart);
        for (int needleLength : GuardSweepNeedleLengths()) {
          for (const std::string& needle : GuardSweepNeedles(rng, alphabet, text, needleLength, Absent)) {
            for (bool needleAtStart : {false, true}) {
              const Call call{placedText,   length,        Place(needle_, needle, terminated, needleAtStart),
                              needleLength, text,          needle,
                              textAtStart,  needleAtStart, seed};
              check(call);
              if (failures_ >= MaxFailures) return;
            }
          }
        }
      }
    }
  }

  void Fail(const Call& call, const std::string& what) {
    ++failures_;
    ADD_FAILURE() << what << "\n  " << call.Describe();
  }

  // 0-based start offsets (a 1-based routine adds 1), 0 to 63 but none more
  // than two past the text's end, where every start is refused alike. Every
  // one of them when both strings end against the guard page and the text is
  // at most 96 bytes long: that already puts every start at every distance
  // from the terminator up to 96, and at every alignment. Otherwise only the
  // offsets at the ends of the range and the text's length.
  static std::vector<int32_t> Starts(const Call& call, bool dense) {
    const int32_t last = call.textLength + 2 < 63 ? call.textLength + 2 : 63;
    std::vector<int32_t> starts;
    const bool every = dense && !call.textAtStart && !call.needleAtStart && call.textLength <= 96;
    for (int32_t start = 0; start <= last; ++start)
      if (every || start <= 2 || start >= last - 2 || start == call.textLength) starts.push_back(start);
    return starts;
  }

 private:
  static const char* Place(GuardedBuffer& buffer, const std::string& bytes, bool terminated, bool atStart) {
    if (terminated) return atStart ? buffer.StringAtStart(bytes) : buffer.StringAtEnd(bytes);
    return atStart ? buffer.PlaceAtStart(bytes) : buffer.PlaceAtEnd(bytes);
  }

  GuardedBuffer text_{PageSize};
  GuardedBuffer needle_{PageSize};
  int failures_ = 0;
};

std::string Mismatch(const char* routine, const std::string& args, long long got, long long expected) {
  return std::string(routine) + "(" + args + ") gave " + std::to_string(got) + ", expected " + std::to_string(expected);
}

long long OffsetOf(const char* found, const char* text) { return found == nullptr ? -1 : found - text; }

TEST_F(GuardSweep, finstr) {
  Run("ab\xff", true, [this](const Call& c) {
    for (int32_t start : Starts(c, true)) {
      const int32_t got = finstr(start, c.text, c.needle);
      const int32_t expected = FinstrReference(start, c.text, c.needle);
      if (got != expected) Fail(c, Mismatch("finstr", "start " + std::to_string(start), got, expected));
    }
  });
}

TEST_F(GuardSweep, InstrQX) {
  Run("ab\xff", true, [this](const Call& c) {
    const int32_t got = InstrQX(1, c.text, c.needle, 0);
    const int32_t expected = InstrQXReference(1, c.text, c.needle, 0);
    if (got != expected) Fail(c, Mismatch("InstrQX", "", got, expected));
  });
}

TEST_F(GuardSweep, InStringV) {
  Run("ab\xff", true, [this](const Call& c) {
    const int32_t got = InStringV(c.text, c.needle);
    const int32_t expected = InStringVReference(c.text, c.needle);
    if (got != expected) Fail(c, Mismatch("InStringV", "", got, expected));
  });
}

TEST_F(GuardSweep, istring) {
  // 1-based starts: offsets 0 to 63 are starts 1 to 64; start 0 is refused.
  Run("ab\xff", true, [this](const Call& c) {
    std::vector<int32_t> starts{0};
    for (int32_t offset : Starts(c, true)) starts.push_back(offset + 1);
    for (int32_t start : starts) {
      const int32_t got = istring(start, c.text, c.needle);
      const int32_t expected = IstringReference(start, c.text, c.needle);
      if (got != expected) Fail(c, Mismatch("istring", "start " + std::to_string(start), got, expected));
    }
  });
}

TEST_F(GuardSweep, InstrCi) {
  // Letters of both cases, a space (mode 1 folds the terminator onto it) and a
  // pair of high bytes that differ only in bit 5.
  Run("aAbB \x80\xa0", true, [this](const Call& c) {
    for (int32_t mode : {0, 1, 2}) {
      // Every offset in mode 1 only: the modes differ in comparing, not in
      // where the scan begins and ends.
      std::vector<int32_t> starts{0};  // resume from the cell
      for (int32_t offset : Starts(c, mode == 1)) starts.push_back(offset + 1);
      for (int32_t start : starts) {
        // Start 0 resumes from the cell, set here to the middle of the text.
        InstrCiModel model{c.textLength / 2};
        SetInstrCiResumeOffset(model.resume);
        const char* got = InstrCi(start, c.text, c.needle, mode);
        const char* expected = model.Call(start, c.text, c.needle, mode);
        if (got == expected && InstrCiResumeOffset() == model.resume) continue;
        const std::string args = "start " + std::to_string(start) + ", mode " + std::to_string(mode);
        if (got != expected) Fail(c, Mismatch("InstrCi", args, OffsetOf(got, c.text), OffsetOf(expected, c.text)));
        if (InstrCiResumeOffset() != model.resume)
          Fail(c, Mismatch("InstrCi resume cell after", args, InstrCiResumeOffset(), model.resume));
      }
    }
  });
}

TEST_F(GuardSweep, BoyerMoore) {
  // Plain ranges: zero bytes are ordinary characters, and the last byte of
  // each range is the last readable one.
  Run(std::string_view("ab\0\xff", 4), false, [this](const Call& c) {
    for (int32_t start : Starts(c, true)) {
      const int32_t got = BoyerMoore(start, c.text, c.textLength, c.needle, c.needleLength);
      const int32_t expected = reference::BoyerMooreReference(start, c.text, c.textLength, c.needle, c.needleLength);
      if (got != expected) Fail(c, Mismatch("BoyerMoore", "start " + std::to_string(start), got, expected));
    }
  });
}

TEST_F(GuardSweep, BMKestrum) {
  Run("abA\xff", true, [this](const Call& c) {
    const char* got = BMKestrum(c.text, c.needle);
    const char* expected = reference::FirstOccurrence(c.text, c.needle);
    if (got != expected) Fail(c, Mismatch("BMKestrum", "", OffsetOf(got, c.text), OffsetOf(expected, c.text)));
  });
}

TEST_F(GuardSweep, BMiKestrum) {
  // Capitals fold; 0xC1 and 0xE1 differ in the same bit but must not.
  Run("aAbB\xc1\xe1", true, [this](const Call& c) {
    const char* got = BMiKestrum(c.text, c.needle);
    const char* expected = reference::FirstOccurrenceFolded(c.text, c.needle);
    if (got != expected) Fail(c, Mismatch("BMiKestrum", "", OffsetOf(got, c.text), OffsetOf(expected, c.text)));
  });
}

// Every PairBlock form the processor runs, exact and folded, on plain ranges
// (zero bytes ordinary), capitals folding onto the letters beside them.
TEST_F(GuardSweep, PairBlock) {
  Run(std::string_view("aAb\0\xff", 5), false, [this](const Call& c) {
    for (const PairBlockForm& form : PairBlockForms) {
      if (!PairBlockRuns(form.width)) continue;
      const char* got = form.search(c.text, c.textLength, c.needle, c.needleLength);
      const char* expected = PairBlockReference(c.text, c.textLength, c.needle, c.needleLength, form.fold);
      if (got != expected) Fail(c, Mismatch(form.name, "", OffsetOf(got, c.text), OffsetOf(expected, c.text)));
    }
  });
}

// PairBlock's needles of KiB against a guard page, on the texts that make it
// hand over to Two-Way: runs of `a` against a needle of `a` with one `b` in
// its middle (every position a candidate), and runs of (ab) cut by a `c`
// against (ab)^k (period 2, every even position a candidate); each absent,
// and present as the text's last bytes, where Two-Way reads up to the guard.
TEST(GuardSweepLong, PairBlock) {
  GuardedBuffer textMemory(1 << 15), needleMemory(1 << 14);
  std::vector<std::pair<std::string, std::string>> inputs;  // text before the occurrence, needle
  for (std::size_t half : {600, 2047, 4000}) {
    std::string spike = std::string(half, 'a') + "b" + std::string(half, 'a');
    inputs.emplace_back(std::string(3 * half + 77, 'a'), spike);
  }
  std::string run;
  for (int k = 0; k < 12; ++k) {
    for (int j = 0; j < 500; ++j) run += "ab";
    run += 'c';
  }
  std::string periodic;
  for (int j = 0; j < 1300; ++j) periodic += "ab";
  inputs.emplace_back(run, periodic);
  for (const auto& [before, needle] : inputs)
    for (bool present : {false, true}) {
      const std::string text = present ? before + needle : before;
      for (int placement = 0; placement < 4; ++placement) {
        const bool textAtStart = (placement & 1) != 0, needleAtStart = (placement & 2) != 0;
        const char* t = textAtStart ? textMemory.PlaceAtStart(text) : textMemory.PlaceAtEnd(text);
        const char* n = needleAtStart ? needleMemory.PlaceAtStart(needle) : needleMemory.PlaceAtEnd(needle);
        for (const PairBlockForm& form : PairBlockForms) {
          if (!PairBlockRuns(form.width)) continue;
          const char* got = form.search(t, text.size(), n, needle.size());
          EXPECT_EQ(OffsetOf(got, t), present ? static_cast<long long>(before.size()) : -1)
              << form.name << ", text " << text.size() << " bytes, needle " << needle.size() << " bytes, placement "
              << placement;
        }
      }
    }
}

}  // namespace
