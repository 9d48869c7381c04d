// The adversaries' position classes: each needle's shape, its one
// occurrence at the text's end, the fillers, and the factorisation rule.
#include "sweep/inputs/AdversaryClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/check/Reference.h"

namespace {

TEST(AdversaryClasses, NeedlesHaveTheirShapeAndOccurOnceAtTheEnd) {
  // Every family, class and needle length at the smaller size, and the
  // longest needle at the larger (where the Strewn grid is longest).
  struct Size {
    int32_t size;
    std::vector<int32_t> lengths;
  };
  const std::vector<Size> sizes = {{65536, {16, 42, 256, 4096}}, {1048576, {4096}}};
  for (const AdversaryFamily family : AdversaryFamilies)
    for (const Size& s : sizes)
      for (const int32_t length : s.lengths)
        for (int index = 0; index < ClassCount; ++index) {
          const int32_t odd = OddPositions(length)[static_cast<std::size_t>(index)];
          const std::string where = std::string(AdversaryFamilyName(family)) + "/" + ClassNeedleName(length, odd) +
                                    "/" + std::to_string(s.size) + " (" + std::string(ClassName(index)) + ")";
          const std::string needle = ClassNeedle(family.shape, length, odd, LetterCase::AsIs);
          ASSERT_EQ(needle.size(), static_cast<std::size_t>(length)) << where;
          // The filler's bytes in its phase, but the odd byte at `odd`.
          for (int32_t i = 0; i < length; ++i)
            ASSERT_EQ(needle[static_cast<std::size_t>(i)], i == odd ? OddByte(family.shape) : FillerByte(family.shape, i))
                << where << " byte " << i;
          const Text& text = ClassText(family, s.size, length, odd);
          ASSERT_EQ(text.length, s.size) << where;
          ASSERT_EQ(text.bytes[s.size], '\0') << where;
          EXPECT_EQ(text.View().substr(static_cast<std::size_t>(s.size - length)), needle) << where;
          // The first occurrence is the last place one can start: the only one.
          EXPECT_EQ(FirstOccurrence(text.View(), needle, Match::Exact), s.size - length) << where;
          const std::string raised = ClassNeedle(family.shape, length, odd, LetterCase::Upper);
          EXPECT_EQ(FirstOccurrence(text.View(), raised, Match::AsciiFold), s.size - length) << where << " uc";
          // Clean: the odd byte only in the occurrence. Strewn: the odd byte
          // every d bytes through the filler, and every window with the odd
          // byte in place holds a second one (so that it fails to match).
          const char oddByte = OddByte(family.shape);
          std::vector<int32_t> at;
          for (int32_t i = 0; i < s.size; ++i)
            if (text.bytes[i] == oddByte) at.push_back(i);
          ASSERT_EQ(at.back(), s.size - length + odd) << where;
          if (family.filler == Filler::Clean) {
            EXPECT_EQ(at.size(), 1u) << where;
            continue;
          }
          const int32_t d = StrewnSpacing(family.shape, length, odd);
          EXPECT_GE(static_cast<int64_t>(at.size()), (s.size - length) / d) << where;
          for (std::size_t k = 1; k + 1 < at.size(); ++k) EXPECT_EQ(at[k] - at[k - 1], d) << where;
          // Each such window differs from the needle only where it holds
          // another odd byte, at or next to the needle's first or last: a
          // verify meets the rest of the needle (in Period, in its phase).
          for (std::size_t k = 0; k + 1 < at.size(); ++k) {
            const int32_t start = at[k] - odd;  // the window with this odd byte in place
            if (start < 0) continue;
            std::vector<int32_t> differ;
            for (int32_t i = 0; i < length; ++i)
              if (text.bytes[start + i] != needle[static_cast<std::size_t>(i)]) differ.push_back(i);
            ASSERT_FALSE(differ.empty()) << where << ": an occurrence at " << start;
            for (const int32_t i : differ) {
              ASSERT_EQ(text.bytes[start + i], oddByte) << where << ": the window at " << start << ", byte " << i;
              ASSERT_TRUE(i <= 1 || i >= length - 2) << where << ": the window at " << start << ", byte " << i;
            }
          }
        }
}

TEST(AdversaryClasses, NamesAndThePointFamiliesAmongTheClasses) {
  for (const AdversaryFamily family : AdversaryFamilies) {
    EXPECT_EQ(AdversaryFamilyName(family).substr(0, 4), "adv_") << AdversaryFamilyName(family);
    EXPECT_FALSE(AdversaryFamilyAim(family).empty());
  }
  EXPECT_EQ(ClassNeedleName(16, 7), "n16at7");
  // The point families' needles are classes of these shapes.
  EXPECT_EQ(ClassNeedle(Shape::Run, 16, 15, LetterCase::AsIs), Needle(Family::Forward, 65536, 16, LetterCase::AsIs));
  EXPECT_EQ(ClassNeedle(Shape::Run, 42, 21, LetterCase::AsIs), Needle(Family::PairMiddle, 65536, 42, LetterCase::AsIs));
  EXPECT_EQ(ClassNeedle(Shape::Run, 16, 1, LetterCase::AsIs), Needle(Family::ShiftOne, 65536, 16, LetterCase::AsIs));
  EXPECT_EQ(ClassNeedle(Shape::Period, 42, 41, LetterCase::AsIs), Needle(Family::Periodic, 65536, 42, LetterCase::AsIs));
}

// The critical position of a needle as Two-Way takes it, by definition: the
// later start of the two maximal suffixes, under the byte order and under
// its reverse, each found by comparing every suffix with the best so far.
std::size_t MaximalSuffix(const std::string& x, bool reversed) {
  std::string key = x;
  if (reversed)
    for (char& c : key) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  const std::string_view k(key);
  std::size_t best = 0;
  for (std::size_t i = 1; i < k.size(); ++i)
    if (k.substr(i) > k.substr(best)) best = i;
  return best;
}
std::size_t CriticalPosition(const std::string& needle) {
  return std::max(MaximalSuffix(needle, false), MaximalSuffix(needle, true));
}

TEST(AdversaryClasses, CoverBothSidesOfTwoWaysCut) {
  for (const Shape shape : {Shape::Run, Shape::Period})
    for (const int32_t length : ClassNeedleLengths) {
      const auto classes = OddPositions(length);
      const std::string where = std::string(shape == Shape::Run ? "run" : "period") + " n" + std::to_string(length);
      // In v: the odd byte at the cut or past it. The cut lies at the odd
      // byte or at most a period (two bytes in Period) past it.
      const auto inRight = [&](int32_t odd) {
        const std::size_t cut = CriticalPosition(ClassNeedle(shape, length, odd, LetterCase::AsIs));
        const auto o = static_cast<std::size_t>(odd);
        EXPECT_TRUE(cut >= o && cut <= o + (shape == Shape::Run ? 1 : 2))
            << where << " odd byte at " << odd << ", cut at " << cut;
        return cut <= static_cast<std::size_t>(odd);
      };
      // Every position where the needle is short enough to try them all,
      // the classes alone at 4096 bytes.
      std::vector<int32_t> positions;
      if (length <= 256)
        for (int32_t p = 0; p < length; ++p) positions.push_back(p);
      else
        positions.assign(classes.begin(), classes.end());
      std::sort(positions.begin(), positions.end());
      // The side changes once, from u to v: find where, and see both
      // positions beside the change among the classes.
      int changes = 0;
      int32_t firstInRight = -1;
      bool previous = inRight(positions[0]);
      EXPECT_FALSE(previous) << where << ": the first byte odd lies in u";
      for (std::size_t i = 1; i < positions.size(); ++i) {
        const bool now = inRight(positions[i]);
        if (now != previous) {
          ++changes;
          firstInRight = positions[i];
          EXPECT_EQ(positions[i - 1] + 1, positions[i]) << where << ": the change lies between adjacent positions";
        }
        previous = now;
      }
      EXPECT_EQ(changes, 1) << where;
      EXPECT_TRUE(previous) << where << ": the last byte odd lies in v";
      EXPECT_NE(std::find(classes.begin(), classes.end(), firstInRight), classes.end()) << where;
      EXPECT_NE(std::find(classes.begin(), classes.end(), firstInRight - 1), classes.end()) << where;
    }
}

}  // namespace
