// The needle rule at its edges: which word wins a tie for the most frequent,
// the word lengths it counts, punctuation at the text's very end, and
// phrases and rare words that start or end exactly on a boundary.
#include "sweep/inputs/Needles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> ByName(std::string_view text) {
  std::map<std::string, std::string> out;
  for (const ChosenNeedle& n : ChooseNeedles(text)) out[n.name] = n.bytes;
  return out;
}

std::string Get(const std::map<std::string, std::string>& needles, const std::string& name) {
  const auto it = needles.find(name);
  return it == needles.end() ? "(none)" : it->second;
}

TEST(NeedleRule, TheCommonWordAndItsTies) {
  // Twenty words that occur twice each, none first by name or by length:
  // the one that occurs first in the text wins, whatever order a table of
  // them is walked in.
  std::string tied;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 20; ++i) tied += std::string("word") + static_cast<char>('a' + (i * 7 + 5) % 20) + " ";
  const struct {
    std::string text, common;
  } cases[] = {
      {tied, "wordf"},
      {"beta alpha alpha beta", "beta"},
      {"zeta omega omega zeta omega", "omega"},  // more often beats first
      // Words of fewer than 4 bytes are not counted, nor those over 63.
      {"the the the the word word", "word"},
      {std::string(64, 'L') + " " + std::string(64, 'L') + " " + std::string(63, 'M') + " " + std::string(63, 'M') +
           " four",
       std::string(63, 'M')},
      {"abcd abcd abc abc abc", "abcd"},
      // A no-break space or an ideographic full stop ends a word even as the
      // text's last bytes.
      {"xyzw\xc2\xa0"
       "abcd\xc2\xa0"
       "abcd\xc2\xa0",
       "abcd"},
      {"xyzw\xe3\x80\x82"
       "abcd\xe3\x80\x82"
       "abcd\xe3\x80\x82",
       "abcd"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(ByName(c.text), "common"), c.common) << c.text;
}

TEST(NeedleRule, PhrasesThatEndExactlyAtTheTextsEnd) {
  const std::string p16 = "consectetur elit";                            // 16 bytes
  const std::string p42 = "adipiscing elit sed do eiusmod tempor inci";  // 42 bytes
  ASSERT_EQ(p16.size(), 16u);
  ASSERT_EQ(p42.size(), 42u);
  // 128 bytes: 7n/8 is 112, where the phrase's word starts, with exactly
  // 16 bytes to the end.
  const auto at112 = ByName(std::string(111, '.') + " " + p16);
  EXPECT_EQ(Get(at112, "p16"), p16);
  EXPECT_EQ(Get(at112, "none"), "ocnsectetur elit");
  EXPECT_EQ(Get(at112, "p42"), "(none)");
  // 336 bytes: 7n/8 is 294, and 42 bytes from there end the text.
  const auto at294 = ByName(std::string(293, '.') + " " + p42);
  EXPECT_EQ(Get(at294, "p42"), p42);
  EXPECT_EQ(Get(at294, "p16"), p42.substr(0, 16));
  // One byte too few: the word starts at 113 with 15 bytes after it.
  EXPECT_EQ(Get(ByName(std::string(112, '.') + " " + p16.substr(0, 15)), "p16"), "(none)");
  // A word that starts one byte before 7n/8 is not the phrase's start.
  const auto before = ByName(std::string(110, '.') + " " + p16 + ".");
  EXPECT_EQ(Get(before, "p16"), "(none)");
}

TEST(NeedleRule, TheRareWordMayStartExactlyAtTheFinalQuarter) {
  // 48 bytes: the final quarter starts at 36, where "unique" starts; the
  // word after it occurs three times.
  const std::string text = "twin twin" + std::string(26, '.') + " unique twin.";
  ASSERT_EQ(text.size(), 48u);
  EXPECT_EQ(Get(ByName(text), "rare"), "unique");
  // One byte earlier it is outside the quarter, and no other word is rare.
  const std::string early = "twin twin" + std::string(25, '.') + " unique twin..";
  ASSERT_EQ(early.size(), 48u);
  EXPECT_EQ(Get(ByName(early), "rare"), "(none)");
  // 47 bytes: the quarter starts at 47 - 11 = 36, not at 3 * 11 = 33, and
  // "unique" at 35 is outside it.
  const std::string odd = "twin twin" + std::string(25, '.') + " unique twin.";
  ASSERT_EQ(odd.size(), 47u);
  EXPECT_EQ(Get(ByName(odd), "rare"), "(none)");
}

}  // namespace
