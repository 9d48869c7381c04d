// The needle rule on small texts where each step of it shows, and the
// non-overlapping count under the byte rules.
#include "sweep/inputs/Needles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> ByName(const std::vector<ChosenNeedle>& needles) {
  std::map<std::string, std::string> out;
  for (const ChosenNeedle& n : needles) out[n.name] = n.bytes;
  return out;
}

TEST(ChooseNeedles, FollowsTheRuleOnProse) {
  // 77 bytes: the final quarter starts at 58 (" zebra quartz done."), 7n/8
  // at 68, inside "quartz".
  const std::string text = "that this that this and word, then words once more: unique zebra quartz done.";
  const auto needles = ByName(ChooseNeedles(text));
  // "that" and "this" both occur twice; "that" first.
  EXPECT_EQ(needles.at("common"), "that");
  // From the end, the first word that occurs once: "done".
  EXPECT_EQ(needles.at("rare"), "done");
  // The first word start after 68 is "done" at 72, with fewer than 16 bytes
  // after it: no phrase, and so no absent needle made from one.
  EXPECT_EQ(needles.count("p16"), 0u);
  EXPECT_EQ(needles.count("p42"), 0u);
  EXPECT_EQ(needles.count("none"), 0u);
}

TEST(ChooseNeedles, RareWordMustOccurOnceAmongAllTheBytes) {
  // "cart" occurs once as a word, but also inside "scarts": not rare.
  // "horse" is the last word occurring once in every sense.
  const std::string text = std::string(30, '.') + " scarts the horse cart.";
  EXPECT_EQ(ByName(ChooseNeedles(text)).at("rare"), "horse");
  // The last word, cut by the text's end, is not taken even when unique.
  EXPECT_EQ(ByName(ChooseNeedles(std::string(30, '.') + " horse zebr")).at("rare"), "horse");
  // No word in the final quarter occurs once: no rare needle.
  EXPECT_EQ(ByName(ChooseNeedles("unique words first, then then then then")).count("rare"), 0u);
}

TEST(ChooseNeedles, PhrasesStartAtTheFirstWordAfterSevenEighths) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "lorem ipsum dolor sit amet ";
  text += "Consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore.";
  // 622 bytes, 7n/8 at 545, inside "Consectetur" (540); the next word starts
  // at 552.
  const auto needles = ByName(ChooseNeedles(text));
  EXPECT_EQ(needles.at("p16"), "adipiscing elit,");
  EXPECT_EQ(needles.at("p42"), "adipiscing elit, sed do eiusmod tempor inc");
  // Fewer than 1024 bytes after it: no long phrase.
  EXPECT_EQ(needles.count("p1024"), 0u);
  // The first swap of neighbours already occurs nowhere.
  EXPECT_EQ(needles.at("none"), "daipiscing elit,");
}

TEST(ChooseNeedles, TheLongPhraseTakesTheFirstWordStartWithRoomForIt) {
  // 8200 bytes of six-byte words ("w0000 w0001 ..."); 7n/8 at 7175, inside
  // the word at 7170, so the first word start after it is 7176, and its 1024
  // bytes end at the text's end.
  std::string text;
  for (int i = 0; text.size() < 8200; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "w%04d ", i % 10000);
    text += word;
  }
  text.resize(8200);
  const auto needles = ByName(ChooseNeedles(text));
  ASSERT_EQ(needles.count("p1024"), 1u);
  EXPECT_EQ(needles.at("p1024"), text.substr(7176, 1024));
  // A 0 within the 1024 bytes after a word start moves the phrase on to the
  // next word start whose 1024 bytes hold none; too close to the end: none.
  std::string zero = text;
  zero[7176 + 500] = '\0';
  EXPECT_EQ(ByName(ChooseNeedles(zero)).count("p1024"), 0u);
  // The long phrase alone is missing, with its reason, from a text that
  // gives the rest: one with a 0 near its end, and one too short for 1024
  // bytes after a word start in its final eighth.
  const struct {
    std::string text, reason;
  } cases[] = {
      {zero, "every 1024 bytes from a word start in the final eighth hold a zero byte"},
      {text.substr(0, 2400),
       "no word starts in the final eighth (from byte 2100) with 1024 bytes after it for a 1024-byte phrase"},
  };
  for (const auto& c : cases) {
    const std::vector<LeftOutNeedle> leftOut = LeftOutNeedles(c.text, ChooseNeedles(c.text));
    ASSERT_EQ(leftOut.size(), 1u) << c.reason;
    EXPECT_EQ(leftOut[0].name, "p1024");
    EXPECT_EQ(leftOut[0].reason, c.reason);
  }
}

TEST(ChooseNeedles, TheAbsentNeedleIsAbsentWithCaseIgnoredToo) {
  // Swapping the first two bytes of "ab..." gives "ba...", which occurs as
  // "BA..." in the text: the next swap is taken.
  std::string text = "BAcdefghijklmnop " + std::string(200, '.') + " abcdefghijklmnopq";
  const auto needles = ByName(ChooseNeedles(text));
  ASSERT_EQ(needles.at("p16"), "abcdefghijklmnop");
  EXPECT_EQ(needles.at("none"), "acbdefghijklmnop");
}

TEST(ChooseNeedles, BinaryTextsHaveAsciiWordsAndPhrasesWithoutZeros) {
  // A zero byte makes the text binary: 0x80 and up end words.
  std::string text = std::string(
                         "\x7f"
                         "ELF\0\0",
                         6) +
                     "\xe9"
                     "memcpy\xe9"
                     "memcpy\xff"
                     "strlen";
  text += std::string(200, '\0');
  text += "GLIBC_2.2.5 symbol names and strings here";
  text += std::string(30, '\0');
  const auto needles = ChooseNeedles(text);
  const auto named = ByName(needles);
  EXPECT_EQ(named.at("common"), "memcpy");
  for (const ChosenNeedle& n : needles) {
    EXPECT_EQ(n.bytes.find('\0'), std::string::npos) << n.name;
    EXPECT_LE(n.bytes.size(), n.name[0] == 'p' ? 1024u : 63u);
  }
}

TEST(ChooseNeedles, WideCharacterPunctuationSeparatesWords) {
  // Chinese: "，" (U+FF0C) and "。" (U+3002) separate words; the phrases
  // between them are words of three-byte characters.
  const std::string a = "\xe6\x98\xa5\xe7\x9c\xa0";  // 春眠
  const std::string b = "\xe4\xb8\x8d\xe8\xa7\x89";  // 不觉
  const std::string comma = "\xef\xbc\x8c", stop = "\xe3\x80\x82";
  const std::string text = a + comma + b + stop + a + comma + b + stop + b;
  EXPECT_EQ(ByName(ChooseNeedles(text)).at("common"), b);
  // Cyrillic letters are word bytes, guillemets and no-break spaces are not:
  // "дом" and "домик" are two words.
  const std::string ru =
      "\xd0\xb4\xd0\xbe\xd0\xbc \xc2\xab\xd0\xb4\xd0\xbe\xd0\xbc\xd0\xb8\xd0\xba\xc2\xbb"
      "\xc2\xa0\xd0\xb4\xd0\xbe\xd0\xbc\xd0\xb8\xd0\xba";
  EXPECT_EQ(ByName(ChooseNeedles(ru)).at("common"), "\xd0\xb4\xd0\xbe\xd0\xbc\xd0\xb8\xd0\xba");
}

TEST(LeftOutNeedles, SayWhyTheTextCannotGiveEach) {
  const std::string zeros(4096, '\0');
  const std::string noWord = "the text holds only zero bytes, so it has no word";
  const std::string punctuation = std::string(300, '!') + " ,.;-- " + std::string(300, '?');
  const std::string allPunctuation =
      "the text has no word (a run of letters, digits, '_' or bytes 0x80 and up other than UTF-8 punctuation): it is "
      "all punctuation and spaces";
  // Words only up to 3 bytes, a zero every 10 bytes: no phrase of 16 without one.
  std::string shortWords;
  for (int i = 0; i < 40; ++i) shortWords += std::string("ab cd efg", 9) + '\0';
  const struct {
    std::string text;
    std::map<std::string, std::string> reasons;
  } cases[] = {
      {zeros,
       {{"common", noWord},
        {"rare", noWord},
        {"p16", noWord},
        {"p42", noWord},
        {"p1024", noWord},
        {"none", "it is made from p16, which the text cannot give: " + noWord}}},
      {punctuation,
       {{"common", allPunctuation},
        {"rare", allPunctuation},
        {"p16", allPunctuation},
        {"p42", allPunctuation},
        {"p1024", "the text is 607 bytes long, shorter than a 1024-byte phrase"},
        {"none", "it is made from p16, which the text cannot give: " + allPunctuation}}},
      {"ab",
       {{"common", "no word is 4 bytes or longer (the longest has 2)"},
        {"rare", "no word is 4 bytes or longer (the longest has 2)"},
        {"p16", "the text is 2 bytes long, shorter than a 16-byte phrase"},
        {"p42", "the text is 2 bytes long, shorter than a 42-byte phrase"},
        {"p1024", "the text is 2 bytes long, shorter than a 1024-byte phrase"},
        {"none",
         "it is made from p16, which the text cannot give: the text is 2 bytes long, shorter than a "
         "16-byte phrase"}}},
      {shortWords,
       {{"common", "no word is 4 bytes or longer (the longest has 3)"},
        {"rare", "no word is 4 bytes or longer (the longest has 3)"},
        {"p16", "every 16 bytes from a word start in the final eighth hold a zero byte"},
        {"p42", "every 42 bytes from a word start in the final eighth hold a zero byte"},
        {"p1024", "the text is 400 bytes long, shorter than a 1024-byte phrase"},
        {"none",
         "it is made from p16, which the text cannot give: every 16 bytes from a word start "
         "in the final eighth hold a zero byte"}}},
      // The prose of FollowsTheRuleOnProse: common and rare, no phrase.
      {"that this that this and word, then words once more: unique zebra quartz done.",
       {{"p16", "no word starts in the final eighth (from byte 68) with 16 bytes after it for a 16-byte phrase"},
        {"p42", "no word starts in the final eighth (from byte 68) with 42 bytes after it for a 42-byte phrase"},
        {"p1024", "the text is 77 bytes long, shorter than a 1024-byte phrase"},
        {"none",
         "it is made from p16, which the text cannot give: no word starts in the final eighth (from byte "
         "68) with 16 bytes after it for a 16-byte phrase"}}},
      {"unique words first, then then then then",
       {{"rare",
         "no word of 4 to 63 bytes in the final quarter (from byte 30) occurs exactly once, not cut by the "
         "text's end"},
        {"p16", "no word starts in the final eighth (from byte 35) with 16 bytes after it for a 16-byte phrase"},
        {"p42", "the text is 39 bytes long, shorter than a 42-byte phrase"},
        {"p1024", "the text is 39 bytes long, shorter than a 1024-byte phrase"},
        {"none",
         "it is made from p16, which the text cannot give: no word starts in the final eighth (from byte "
         "35) with 16 bytes after it for a 16-byte phrase"}}},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> got;
    for (const LeftOutNeedle& n : LeftOutNeedles(c.text, ChooseNeedles(c.text))) got[n.name] = n.reason;
    EXPECT_EQ(got, c.reasons) << c.text.substr(0, 40);
  }
}

TEST(FirstWithSameBytes, PointsEachRepeatAtItsFirst) {
  EXPECT_EQ(FirstWithSameBytes({"cat", "dog", "cat", "Cat", "dog", "cat"}),
            (std::vector<std::size_t>{0, 1, 0, 3, 1, 0}));
  EXPECT_EQ(FirstWithSameBytes({}), std::vector<std::size_t>{});
}

TEST(SwappedCase, ExchangesAsciiLettersOnly) {
  EXPECT_EQ(SwapCase("The Zebra, \xd0\x94!"), "tHE zEBRA, \xd0\x94!");
  const auto swapped = SwappedCase({{"common", "Word"}});
  ASSERT_EQ(swapped.size(), 1u);
  EXPECT_EQ(swapped[0].name, "commonuc");
  EXPECT_EQ(swapped[0].bytes, "wORD");
}

}  // namespace

namespace {

TEST(OtherNeedles, KeepTheLengthAndLastByteAndDifferFromTheNeedleAndEachOther) {
  struct {
    std::string needle;
    std::size_t count;
    std::vector<std::string> others;
    const char* what;
  } const cases[] = {
      {"abcdefghi", 3, {"cdefghabi", "efghabcdi", "ghabcdefi"}, "the first bytes rotated by 2, 4, 6"},
      {"aaaaaaab", 2, {"baaaaaab", "caaaaaab"}, "rotations all alike: the first byte stepped"},
      {"ab", 2, {"bb", "cb"}, "two bytes: no rotation to make"},
      {"x", 2, {"y", "z"}, "one byte: stepped"},
      {"\xff", 2, {"\x01", "\x02"}, "stepping wraps and passes over 0"},
      {"", 3, {}, "no needle: no others"},
  };
  for (const auto& k : cases) EXPECT_EQ(OtherNeedles(k.needle, k.count), k.others) << k.what;
}

TEST(OtherNeedles, SevenOfEveryLengthTheSweepTakes) {
  for (std::size_t length : {1, 2, 5, 16, 42, 256, 4096}) {
    const std::string needle = std::string(length - 1, 'a') + "b";
    const std::vector<std::string> others = OtherNeedles(needle, 7);
    ASSERT_EQ(others.size(), 7u) << length;
    for (const std::string& other : others) {
      EXPECT_EQ(other.size(), length);
      if (length > 1) {
        EXPECT_EQ(other.back(), 'b');  // one byte's only other is another byte
      }
      EXPECT_EQ(other.find('\0'), std::string::npos);
      EXPECT_NE(other, needle);
    }
  }
}

}  // namespace
