// The adversarial families' texts and needles against what Inputs.h says of
// each: the filler the needle nearly matches, the needle's shape, and the
// needle's one occurrence, at the very end of the text, for every needle
// length and size a family is swept at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/inputs/Inputs.h"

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
  std::string_view filler;
  std::string_view needle16;
};
constexpr Shape Shapes[] = {
    {Family::Pathological, "a", "aaaaaaaaaaaaaaab"},  // the mismatch at the needle's end
    {Family::PairMiddle, "a", "aaaaaaaabaaaaaaa"},    // the b in the middle
    {Family::Periodic, "ab", "abababababababac"},     // the period ab, closed by a c
    {Family::ShiftOne, "a", "abaaaaaaaaaaaaaa"},      // ab, then a run of a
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
    EXPECT_EQ(Needle(shape.family, 65536, 16, LetterCase::AsIs), shape.needle16) << name;
    int swept = 0;
    for (const int32_t size : {256, 4096, 65536, EveryFamilyLimit})
      for (const int32_t length : NeedleLengths) {
        if (!InSweep(shape.family, size, length)) continue;
        ++swept;
        const std::string needle = Needle(shape.family, size, length, LetterCase::AsIs);
        const std::string_view text = CaseText(shape.family, size, length).View();
        ASSERT_EQ(needle.size(), static_cast<std::size_t>(length)) << name;
        ASSERT_EQ(text.size(), static_cast<std::size_t>(size)) << name;
        const std::size_t end = text.size() - needle.size();
        EXPECT_EQ(Occurrences(text, needle), std::vector<std::size_t>{end}) << name << " n" << length << " " << size;
        EXPECT_EQ(text.substr(end), needle) << name << " n" << length << " " << size;
        std::size_t filler = 0;
        while (filler < end && text[filler] == shape.filler[filler % shape.filler.size()]) ++filler;
        EXPECT_EQ(filler, end) << name << " n" << length << " " << size << ": the filler stops short";
      }
    EXPECT_GT(swept, 0) << name;
  }
}

}  // namespace
