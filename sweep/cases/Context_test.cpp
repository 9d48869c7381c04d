// The run's context keys: a key written twice is noted as a clash with both
// values and where each came from, never silently dropped; the pairs of
// --benchmark_context as the user wrote them.
#include "sweep/cases/Context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sweep::ContextClash;
using sweep::ContextKeys;

TEST(ContextKeys, NotesEveryKeyWrittenTwice) {
  ContextKeys keys;
  EXPECT_TRUE(keys.Add("libc", "glibc 2.36"));
  EXPECT_TRUE(keys.Add("text english", "real", true));
  EXPECT_TRUE(keys.Add("libc ", "other"));  // another key
  EXPECT_TRUE(keys.Clashes().empty());
  EXPECT_FALSE(keys.Add("libc", "mine", true));
  EXPECT_FALSE(keys.Add("text english", "real"));  // the same value is a clash too
  ASSERT_EQ(keys.Clashes().size(), 2u);
  const ContextClash& first = keys.Clashes()[0];
  EXPECT_EQ(first.key, "libc");
  EXPECT_EQ(first.kept, "glibc 2.36");
  EXPECT_EQ(first.refused, "mine");
  EXPECT_FALSE(first.keptGiven);
  EXPECT_TRUE(first.refusedGiven);
  EXPECT_EQ(ContextKeys::Describe(first),
            "the context key 'libc' is written twice: 'glibc 2.36' and 'mine' (from --benchmark_context); the file "
            "would keep only the first");
  EXPECT_EQ(ContextKeys::Describe(keys.Clashes()[1]),
            "the context key 'text english' is written twice: 'real' (from --benchmark_context) and 'real'; the "
            "file would keep only the first");
}

TEST(AddGivenContext, RecordsEachPairAsGiven) {
  const std::size_t before = sweep::RunContext().Clashes().size();
  EXPECT_EQ(sweep::AddGivenContext("given a=1,given b=x=y,given c="), "");
  EXPECT_EQ(sweep::AddGivenContext(""), "");
  EXPECT_EQ(sweep::RunContext().Clashes().size(), before);
  // Each pair is there, with the value after the first '=' and as given.
  EXPECT_FALSE(sweep::AddContext("given b", "z"));
  const ContextClash& clash = sweep::RunContext().Clashes().back();
  EXPECT_EQ(clash.kept, "x=y");
  EXPECT_TRUE(clash.keptGiven);
  EXPECT_FALSE(sweep::AddContext("given c", "z"));
  EXPECT_EQ(sweep::RunContext().Clashes().back().kept, "");
  const struct {
    const char* pairs;
    std::string problem;
  } bad[] = {
      {"novalue", "--benchmark_context takes KEY=VALUE pairs separated by commas, not 'novalue'"},
      {"=v", "--benchmark_context takes KEY=VALUE pairs separated by commas, not '=v'"},
      {"given d=1,,given e=2", "--benchmark_context takes KEY=VALUE pairs separated by commas, not ''"},
  };
  for (const auto& c : bad) EXPECT_EQ(sweep::AddGivenContext(c.pairs), c.problem) << c.pairs;
}

TEST(RunContext, HoldsTheKeysTheFileGetsFromElsewhere) {
  // Google Benchmark's own keys and the processor moves: one of the
  // sweep's keys, or the user's, of those names would be a second writer.
  for (const char* key : {"date", "host_name", "executable", "caches", "load_avg", "processor moves"}) {
    const std::size_t before = sweep::RunContext().Clashes().size();
    EXPECT_FALSE(sweep::AddContext(key, "v")) << key;
    EXPECT_EQ(sweep::RunContext().Clashes().size(), before + 1) << key;
  }
}

}  // namespace
