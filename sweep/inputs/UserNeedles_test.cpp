// The needles for the user's text: the given ones checked, named in order
// and each kept once; the rule's, with a note and a context pair for each it
// cannot give; and the refusals, named by where the needle came from.
#include "sweep/inputs/UserNeedles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sweep::NeedleArgument;
using sweep::NeedlesForText;

NeedleArgument Bytes(const std::string& value, int number) { return {false, value, number}; }

TEST(UserNeedles, GivenNeedlesNamedInOrderAndEachKeptOnce) {
  std::string error;
  const auto got = NeedlesForText({Bytes("cat", 1), Bytes("dog", 2), Bytes("cat", 3), Bytes("eel", 4)},
                                  "the cat, the dog, the eel", "t.txt", error);
  ASSERT_TRUE(got) << error;
  ASSERT_EQ(got->needles.size(), 3u);
  EXPECT_EQ(got->needles[0].name, "needle1");
  EXPECT_EQ(got->needles[1].name, "needle2");
  EXPECT_EQ(got->needles[2].name, "needle3");  // numbered as kept, not as given
  EXPECT_EQ(got->needles[2].bytes, "eel");
  EXPECT_EQ(got->notes, std::vector<std::string>{
                            "--sweep_needle number 3 ('cat') is the same needle as --sweep_needle number 1: it runs once"});
  EXPECT_TRUE(got->context.empty());
}

TEST(UserNeedles, RefusalNamesTheFirstBadNeedle) {
  struct Row {
    std::vector<NeedleArgument> given;
    std::string error;
  };
  const std::vector<Row> rows = {
      {{Bytes("cat", 1), Bytes("", 2)}, "--sweep_needle number 2 (''): the needle is empty"},
      {{Bytes("a much longer needle than the text", 1), Bytes("", 2)},
       "--sweep_needle number 1 ('a much longer needle than the text'): "},
      {{{true, "/nonexistent/needles", 1}}, "needle file '/nonexistent/needles' does not exist"},
  };
  for (const Row& row : rows) {
    std::string error;
    EXPECT_FALSE(NeedlesForText(row.given, "a cat", "t.txt", error));
    EXPECT_EQ(error.substr(0, row.error.size()), row.error);
  }
}

TEST(UserNeedles, RuleNeedlesWithWhatItCannotGive) {
  std::string error;
  const std::string text = "one two three two one two";
  const auto got = NeedlesForText({}, text, "t.txt", error);
  ASSERT_TRUE(got) << error;
  ASSERT_FALSE(got->needles.empty());
  for (const auto& n : got->needles) EXPECT_NE(n.name.rfind("needle", 0), 0u) << n.name;  // the rule's names
  // Each needle the rule left out is told and recorded, in the rule's order.
  const std::vector<LeftOutNeedle> leftOut = LeftOutNeedles(text, ChooseNeedles(text));
  ASSERT_FALSE(leftOut.empty());
  ASSERT_EQ(got->context.size(), leftOut.size());
  for (std::size_t i = 0; i < leftOut.size(); ++i) {
    EXPECT_EQ(got->context[i].first, "no needle file/" + leftOut[i].name);
    EXPECT_EQ(got->context[i].second, leftOut[i].reason);
    EXPECT_EQ(got->notes[i], "the needle rule gives no needle '" + leftOut[i].name + "' for this file: " +
                                 leftOut[i].reason);
  }

  EXPECT_FALSE(NeedlesForText({}, std::string(40, '\0'), "zeros", error));
  EXPECT_EQ(error.substr(0, 42), "the needle rule finds no needle in 'zeros'");
  EXPECT_NE(error.find("Give needles with --sweep_needle=S or --sweep_needle_file=F"), std::string::npos);
}

}  // namespace
