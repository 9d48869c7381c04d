// The memchr crate's contenders against the reference on texts and needles
// placed hard against unreadable pages: texts of every length 0 to 200 and
// of a page, over an alphabet with a 0 byte (they take lengths, so a 0 is an
// ordinary byte), each ending on the last readable byte and beginning on the
// first; needles of 0 to 33 bytes, 63 to 65 and 255 to 257 (the crate's
// packed pair, its Two-Way and its short-text fallback), cut from the text,
// from its end, a near miss, and longer than the text; the first occurrence
// from the start, and from offsets on as the every-occurrence cases search.
// No byte is placed after either string, so a read past its length faults.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/Printable.h"
#include "search/pair/PairBlock.h"
#include "sweep/check/Reference.h"
#include "sweep/contenders/MemchrContenders.h"
#include "testsupport/GuardedBuffer.h"
#include "testsupport/TestStrings.h"

namespace {

constexpr int PageSize = 4096;
constexpr std::string_view Alphabet("ab\0\xff", 4);
constexpr char Absent = 'z';
constexpr int MaxFailures = 10;

std::vector<int> TextLengths() {
  std::vector<int> lengths;
  for (int n = 0; n <= 200; ++n) lengths.push_back(n);
  lengths.push_back(PageSize);
  return lengths;
}

// Offsets an every-occurrence search starts from: the first few, the
// middle, and the last ones up to the text's end.
std::vector<int32_t> Froms(int32_t length) {
  std::vector<int32_t> froms;
  for (int32_t from = 0; from <= length; ++from)
    if (from <= 3 || from == length / 2 || from >= length - 2) froms.push_back(from);
  return froms;
}

template <class C>
void SweepGuarded() {
  GuardedBuffer textBuffer(PageSize), needleBuffer(PageSize);
  int failures = 0;
  for (int length : TextLengths()) {
    std::mt19937 rng(static_cast<uint32_t>(length) * 2654435761u + 17);
    const std::string text = RandomString(rng, static_cast<std::size_t>(length), Alphabet);
    for (int needleLength : GuardSweepNeedleLengths()) {
      for (const std::string& needle : GuardSweepNeedles(rng, Alphabet, text, needleLength, Absent)) {
        const MappedSearch reference(text, needle, Match::Exact, Terminator::Excluded);
        for (int placement = 0; placement < 4; ++placement) {
          const bool textAtStart = (placement & 1) != 0, needleAtStart = (placement & 2) != 0;
          const char* placedText = textAtStart ? textBuffer.PlaceAtStart(text) : textBuffer.PlaceAtEnd(text);
          const char* placedNeedle =
              needleAtStart ? needleBuffer.PlaceAtStart(needle) : needleBuffer.PlaceAtEnd(needle);
          const Case c{placedText, length, placedNeedle, needleLength};
          const auto fail = [&](const std::string& what, int64_t got, int64_t expected) {
            ADD_FAILURE() << C::Name << " " << what << ": got " << got << ", expected " << expected << "; text "
                          << length << " bytes " << (textAtStart ? "after" : "against") << " a guard page \""
                          << Printable(text.substr(0, 200), Utf8::Escaped) << "\", needle " << needleLength << " bytes "
                          << (needleAtStart ? "after" : "against") << " one \"" << Printable(needle, Utf8::Escaped)
                          << "\"";
            ++failures;
          };
          // The crate finds an empty needle where the search starts, even
          // at the text's end (the reference, as the sweep's cases never
          // hold one, finds it nowhere).
          const auto expect = [&](int32_t start) {
            return needle.empty() ? int64_t{start} : reference.FirstFrom(static_cast<std::size_t>(start));
          };
          const int64_t first = C::Prepare(c)(placedText);
          if (first != expect(0)) fail("first", first, expect(0));
          auto from = C::PrepareFrom(c);
          for (int32_t start : Froms(length)) {
            const int64_t got = from(placedText, start);
            const int64_t expected = expect(start);
            if (got != expected) fail("from " + std::to_string(start), got, expected);
          }
          if (failures >= MaxFailures) return;
        }
      }
    }
  }
}

TEST(MemchrContenders, MemmemKeepsToItsBytesAndFindsAsTheReference) { SweepGuarded<contender::MemchrMemmem>(); }
TEST(MemchrContenders, FinderKeepsToItsBytesAndFindsAsTheReference) { SweepGuarded<contender::MemchrFinder>(); }

// The vectors the context names are those the processor runs (as the
// project's own dispatch reads it), so that under an emulated processor
// without AVX2 the context says SSE2.
TEST(MemchrContenders, ContextNamesTheCrateAndTheVectorsThisProcessorRuns) {
  const std::string context = contender::MemchrContext();
  EXPECT_EQ(context.rfind("memchr ", 0), 0u) << context;
  const std::string vectors = searchbench_memchr_vectors();
  EXPECT_EQ(vectors, PairBlockRuns(PairWidth::Avx2) ? "avx2" : "sse2");
  EXPECT_NE(context.find("; searches in " + vectors), std::string::npos) << context;
}

}  // namespace
