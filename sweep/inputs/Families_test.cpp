// The adversarial families' texts and needles against what WorstShapes.h
// says of each: its name, the filler the needle nearly matches, the needle's
// shape, and the needle's one occurrence, at the very end of the text, for
// every needle length and size a family is swept at, the worst set's too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/check/Reference.h"
#include "sweep/inputs/Inputs.h"
#include "sweep/inputs/WorstShapes.h"

namespace {

// Every offset of `needle` in `text`, in linear time (Knuth-Morris-Pratt):
// a plain search over these texts is quadratic, which is their point.
std::vector<std::size_t> Occurrences(std::string_view text, std::string_view needle) {
  std::vector<std::size_t> border(needle.size() + 1, 0);
  for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
    while (k > 0 && needle[i] != needle[k]) k = border[k];
    if (needle[i] == needle[k]) ++k;
    border[i + 1] = k;
  }
  std::vector<std::size_t> found;
  for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != needle[k]) k = border[k];
    if (text[i] == needle[k]) ++k;
    if (k == needle.size()) {
      found.push_back(i + 1 - k);
      k = border[k];
    }
  }
  return found;
}

// Each adversarial family: the filler its text repeats up to the needle, and
// its needle of 16 bytes as its description draws it.
struct Shape {
  Family family;
  std::string_view name;
  std::string_view filler;
  std::string_view needle16;
  std::string_view needle5;  // where the family takes short needles too
};
constexpr Shape Shapes[] = {
    {Family::Forward, "adv_forward", "a", "aaaaaaaaaaaaaaab", "aaaab"},  // the mismatch at the needle's end
    {Family::PairMiddle, "adv_pair", "a", "aaaaaaaabaaaaaaa", ""},       // the b in the middle
    {Family::Periodic, "adv_period", "ab", "abababababababac", ""},      // the period ab, closed by a c
    {Family::ShiftOne, "adv_shift", "a", "abaaaaaaaaaaaaaa", ""},        // ab, then a run of a
};

TEST(AdversarialFamilies, EveryFamilyHasItsShape) {
  for (Family family : Families) {
    const bool shaped =
        std::any_of(std::begin(Shapes), std::end(Shapes), [&](const Shape& s) { return s.family == family; });
    EXPECT_EQ(shaped, Adversarial(family)) << FamilyName(family) << ": an adversarial family needs its row here";
  }
}

TEST(AdversarialFamilies, TheNeedleHasItsShapeAndOccursOnceAtTheEnd) {
  for (const Shape& shape : Shapes) {
    const std::string_view name = FamilyName(shape.family);
    EXPECT_EQ(name, shape.name);
    EXPECT_EQ(Needle(shape.family, 65536, 16, LetterCase::AsIs), shape.needle16) << name;
    if (!shape.needle5.empty()) {
      EXPECT_EQ(Needle(shape.family, 256, 5, LetterCase::AsIs), shape.needle5) << name;
    }
    int swept = 0;
    for (const int32_t size : {256, 4096, 65536, EveryFamilyLimit})
      for (const int32_t length : NeedleLengths) {
        const bool inWorstSet = size == WorstTextSize && std::find(WorstNeedleLengths.begin(), WorstNeedleLengths.end(),
                                                                   length) != WorstNeedleLengths.end();
        if (!InSweep(shape.family, size, length) && !inWorstSet) continue;
        ++swept;
        const std::string needle = Needle(shape.family, size, length, LetterCase::AsIs);
        const std::string_view text = CaseText(shape.family, size, length).View();
        ASSERT_EQ(needle.size(), static_cast<std::size_t>(length)) << name;
        ASSERT_EQ(text.size(), static_cast<std::size_t>(size)) << name;
        const std::size_t end = text.size() - needle.size();
        EXPECT_EQ(Occurrences(text, needle), std::vector<std::size_t>{end}) << name << " n" << length << " " << size;
        // The reference the sweep checks every case against agrees: the
        // occurrence at the end, and it alone, in either letter case.
        EXPECT_EQ(FirstOccurrence(text, needle, Match::Exact), static_cast<int64_t>(end)) << name << " n" << length;
        EXPECT_EQ(CountOccurrencesWithinText(text, needle, Match::Exact), 1) << name << " n" << length;
        const std::string raised = Needle(shape.family, size, length, LetterCase::Upper);
        EXPECT_EQ(CountOccurrencesWithinText(text, raised, Match::AsciiFold), 1) << name << " n" << length << "uc";
        EXPECT_EQ(text.substr(end), needle) << name << " n" << length << " " << size;
        std::size_t filler = 0;
        while (filler < end && text[filler] == shape.filler[filler % shape.filler.size()]) ++filler;
        EXPECT_EQ(filler, end) << name << " n" << length << " " << size << ": the filler stops short";
      }
    EXPECT_GT(swept, 0) << name;
  }
}

}  // namespace

namespace {

// The worst set's table: one row per adversarial family, each named once
// with the prefix the filters select by, the odd byte where its shape says.
TEST(WorstShapes, OneRowPerAdversarialFamilyNamedWithThePrefix) {
  for (Family family : Families) EXPECT_EQ(WorstShapeOf(family) != nullptr, Adversarial(family)) << FamilyName(family);
  for (const WorstShape& shape : WorstShapes) {
    EXPECT_EQ(shape.name.substr(0, 4), "adv_") << shape.name;
    EXPECT_FALSE(shape.aim.empty()) << shape.name;
    for (const WorstShape& other : WorstShapes)
      if (&other != &shape) {
        EXPECT_NE(other.name, shape.name);
      }
  }
  const struct {
    OddPlace place;
    int32_t length, position;
  } places[] = {{OddPlace::Second, 16, 1}, {OddPlace::Second, 1, 0}, {OddPlace::Middle, 42, 21},
                {OddPlace::Middle, 1, 0},  {OddPlace::Last, 4096, 4095}, {OddPlace::Last, 1, 0}};
  for (const auto& p : places) EXPECT_EQ(OddPosition(p.place, p.length), p.position) << p.length;
  // The longest needle of the worst set fits its quadratic cap.
  EXPECT_GE(WorstQuadraticCap, int64_t{WorstTextSize} * WorstNeedleLengths.back());
}

}  // namespace
