// The sweep's own flags: what each takes, what is refused with which
// message, and what is left for Google Benchmark.
#include "sweep/run/Flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sweep;

// Parses `arguments` after the program's name; `rest` gets what is left.
std::optional<SweepFlags> Parse(std::vector<std::string> arguments, std::string& error,
                                std::vector<std::string>* rest = nullptr) {
  // The program's name goes in front, as in main's argv, and the first test finds it still at the
  // head of `rest`. The insertion must come before the pointers below are taken, because it moves
  // the strings.
  arguments.insert(arguments.begin(), "searchsweep");
  std::vector<char*> args;
  // The loop variable is a reference on purpose: each pointer must lead into a string that
  // `arguments` holds until the function returns. A copy would die at the end of its turn of the
  // loop.
  for (std::string& a : arguments) args.push_back(a.data());
  // The call takes the sweep's own flags out of `args`, so what the vector holds afterwards is
  // what Google Benchmark would be given.
  auto flags = TakeSweepFlags(args, error);
  // The leftovers are copied into strings here, since the pointers in `args` lead into
  // `arguments`, which ends with this function.
  if (rest) rest->assign(args.begin(), args.end());
  return flags;
}

TEST(TakeSweepFlags, TakesTheSweepsFlagsAndLeavesTheRest) {
  std::string error;
  std::vector<std::string> rest;
  // Quotes, a dollar sign and spaces stand in the values to show that they come through as given:
  // nothing is unquoted, expanded or trimmed. Google Benchmark's flags stand first and last, so
  // the sweep's are taken from between them.
  const auto flags = Parse(
      {"--benchmark_filter=memmem", "--sweep_text=log's $HOME", "--sweep_needle=it's", "--sweep_needle_file=n.txt",
       "--sweep_needle= a b ", "--sweep_quick", "--sweep_cpu=3", "--sweep_wait=2.5", "--benchmark_repetitions=2"},
      error, &rest);
  // A refusal stops the test here, with its message, before `flags` is dereferenced.
  ASSERT_TRUE(flags) << error;
  EXPECT_EQ(rest, (std::vector<std::string>{"searchsweep", "--benchmark_filter=memmem", "--benchmark_repetitions=2"}));
  EXPECT_EQ(flags->text, "log's $HOME");
  ASSERT_EQ(flags->needles.size(), 3u);  // in command-line order, numbered per kind
  EXPECT_FALSE(flags->needles[0].file);
  EXPECT_EQ(flags->needles[0].value, "it's");
  EXPECT_EQ(flags->needles[0].number, 1);
  EXPECT_TRUE(flags->needles[1].file);
  EXPECT_EQ(flags->needles[1].value, "n.txt");
  // The file needle is second in the list but has number 1, as file needles have a count of their
  // own. The needle after it is third in the list and gets number 2, as the second one given by
  // value.
  EXPECT_EQ(flags->needles[1].number, 1);
  EXPECT_EQ(flags->needles[2].value, " a b ");
  EXPECT_EQ(flags->needles[2].number, 2);
  EXPECT_TRUE(flags->quick);
  EXPECT_FALSE(flags->table);
  EXPECT_EQ(flags->cpu, "3");
  EXPECT_EQ(flags->waitSeconds, 2.5);

  // With no flags, the defaults show: no text, none of the named sets, and "any" as the processor.
  const auto none = Parse({}, error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->text);
  EXPECT_FALSE(none->real);
  EXPECT_EQ(none->cpu, "any");
  EXPECT_FALSE(none->waitSeconds);
  // Zero is the low end of the accepted range of 0 to 3600 seconds, so it is taken and not
  // refused.
  const auto noWait = Parse({"--sweep_wait=0"}, error);
  ASSERT_TRUE(noWait);
  EXPECT_EQ(noWait->waitSeconds, 0.0);
  // The switches are tried with a value here, "false" and "1", where the first command line gave
  // --sweep_quick bare. "none" is kept as a word, as the processor is held as text.
  const auto real = Parse({"--sweep_set=real", "--sweep_quick=false", "--sweep_table=1", "--sweep_cpu=none"}, error);
  ASSERT_TRUE(real);
  EXPECT_TRUE(real->real);
  EXPECT_FALSE(real->adversaries);
  EXPECT_FALSE(real->quick);
  EXPECT_TRUE(real->table);
  // Each named set turns on its own member and leaves the other two off, which the checks from
  // here on go through for the sets in turn.
  const auto adversaries = Parse({"--sweep_set=adversaries"}, error);
  ASSERT_TRUE(adversaries);
  EXPECT_TRUE(adversaries->adversaries);
  EXPECT_FALSE(adversaries->real);
  EXPECT_FALSE(none->adversaries);
  const auto worst = Parse({"--sweep_set=worst"}, error);
  ASSERT_TRUE(worst);
  EXPECT_TRUE(worst->worst);
  EXPECT_FALSE(worst->adversaries);
  EXPECT_FALSE(worst->real);
  EXPECT_FALSE(none->worst);
  EXPECT_FALSE(adversaries->worst);
}

TEST(TakeSweepFlags, RefusesWhatItCannotTake) {
  // Each row holds a command line and its whole message. Some rows sit next to something accepted:
  // --sweep_needles must not pass as --sweep_needle, 'Worst' differs from a set's name by case
  // only, and 3601 is one past the limit. 1e3 would be 1000, within the range, but is refused for
  // its form. A needle without a text is reported as such even when a set is given too.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--sweep_foo=1"},
       "unknown flag '--sweep_foo'; the sweep's flags are --sweep_set --sweep_text --sweep_needle "
       "--sweep_needle_file --sweep_quick --sweep_table --sweep_cpu --sweep_wait (--help says what each does)"},
      {{"--sweep_needles=cat"},
       "unknown flag '--sweep_needles'; the sweep's flags are --sweep_set --sweep_text "
       "--sweep_needle --sweep_needle_file --sweep_quick --sweep_table --sweep_cpu --sweep_wait (--help "
       "says what each does)"},
      {{"--sweep_set=bogus"}, "--sweep_set takes default, real, adversaries or worst, not 'bogus'"},
      {{"--sweep_set"}, "--sweep_set takes default, real, adversaries or worst, not ''"},
      {{"--sweep_set=Worst"}, "--sweep_set takes default, real, adversaries or worst, not 'Worst'"},
      {{"--sweep_cpu=x"}, "--sweep_cpu takes a processor number, any or none, not 'x'"},
      {{"--sweep_cpu=-1"}, "--sweep_cpu takes a processor number, any or none, not '-1'"},
      {{"--sweep_wait"}, "--sweep_wait takes a number of seconds from 0 to 3600, not ''"},
      {{"--sweep_wait=-1"}, "--sweep_wait takes a number of seconds from 0 to 3600, not '-1'"},
      {{"--sweep_wait=1e3"}, "--sweep_wait takes a number of seconds from 0 to 3600, not '1e3'"},
      {{"--sweep_wait=1.2.3"}, "--sweep_wait takes a number of seconds from 0 to 3600, not '1.2.3'"},
      {{"--sweep_wait=3601"}, "--sweep_wait takes a number of seconds from 0 to 3600, not '3601'"},
      {{"--sweep_quick=maybe"}, "--sweep_quick takes true or false (or no value), not 'maybe'"},
      {{"--sweep_text=a", "--sweep_text=b"}, "--sweep_text takes one file; it was given 2"},
      {{"--sweep_text=a", "--sweep_set=real"}, "--sweep_text runs the file's cases only; it takes no --sweep_set"},
      {{"--sweep_set=worst", "--sweep_text=a"}, "--sweep_text runs the file's cases only; it takes no --sweep_set"},
      {{"--sweep_set=worst", "--sweep_needle=a"},
       "--sweep_needle needs --sweep_text=FILE: the needles are searched for in that file"},
      {{"--sweep_text="}, "--sweep_text needs a file: --sweep_text=FILE"},
      {{"--sweep_text"}, "--sweep_text needs a file: --sweep_text=FILE"},
      {{"--sweep_needle=cat"}, "--sweep_needle needs --sweep_text=FILE: the needles are searched for in that file"},
      {{"--sweep_needle_file=n"},
       "--sweep_needle_file needs --sweep_text=FILE: the needles are searched for in that file"},
  };
  // The message starts empty for each row, so one left by an earlier row cannot make a later one
  // pass. A row needs at least one argument, because front() names the row when it fails.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.args.front();
    // The whole text is compared, so a new flag or a changed wording in a message must be changed
    // in the rows too.
    EXPECT_EQ(error, c.error);
  }
}

TEST(SweepHelp, HasALinePerFlagAndTheExitCodes) {
  const std::string help = SweepHelp();
  // The search includes the line break and two spaces, so a flag counts only where it opens an
  // indented line, not where another flag's text mentions it. The "=S" and "=F" endings keep the
  // two needle flags apart.
  for (const char* flag : {"--sweep_set=", "--sweep_text=FILE", "--sweep_needle=S", "--sweep_needle_file=F",
                           "--sweep_quick", "--sweep_table", "--sweep_cpu=", "--sweep_wait="})
    EXPECT_NE(help.find("\n  " + std::string(flag)), std::string::npos) << flag;
  EXPECT_NE(help.find("Exit status: 0 "), std::string::npos);
  EXPECT_NE(help.find("; 2 an input was refused"), std::string::npos);
}

}  // namespace
