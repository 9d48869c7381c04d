// The every-occurrence body of every contender of the build against the
// reference's count, on small texts whose candidates overlap, with matches at
// the first and the last offset and with none; and a count that goes wrong
// while timed, reported as an error.
#include "sweep/contenders/EveryOccurrence.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/cases/Registration.h"
#include "sweep/contenders/Roster.h"
#include "sweep/casebody/CaseRun.h"
#include "testsupport/GuardedBuffer.h"

namespace {

struct CountCase {
  std::string text;
  std::string needle;
  int64_t exact;  // non-overlapping occurrences, bytes compared exactly
};

const std::vector<CountCase>& CountCases() {
  static const std::vector<CountCase> cases = {
      {"aaaa", "aa", 2},         // overlapping candidates: 0 and 2, not 1
      {"aaaaa", "aa", 2},        // the last byte is left over
      {"abababab", "abab", 2},   // 0 and 4, not 2
      {"abcxxabc", "abc", 2},    // at 0 and at the very end
      {"xxxxab", "ab", 1},       // at the end only
      {"hello world", "zz", 0},  // none
      {"ab", "abc", 0},          // a needle longer than the text
      {"banana", "a", 3},        // one-byte needle
      {"the cat and the hat, then the end", "the", 4},
      {"Wings wings WINGS wingS", "WINGS", 1},  // the folding contenders count 4
      {"wings and ", "and ", 1},                // ends in a space, as the terminator folds (InstrCi mode 1)
  };
  return cases;
}

TEST(EveryOccurrence, ReferenceCountsNonOverlappingOccurrences) {
  for (const CountCase& c : CountCases()) {
    SCOPED_TRACE(c.text + " / " + c.needle);
    EXPECT_EQ(CountOccurrencesThroughTerminator(c.text, c.needle, Match::Exact), c.exact);
  }
  EXPECT_EQ(CountOccurrencesThroughTerminator("Wings wings WINGS wingS", "WINGS", Match::AsciiFold), 4);
  EXPECT_EQ(CountOccurrencesThroughTerminator("abc", "", Match::Exact), 0);
}

TEST(EveryOccurrence, EveryContenderCountsAsTheReference) {
  int counted = 0;
  sweep::ForEachContender([&]<class C>(sweep::Entry<C>) {
    using Every = EveryOccurrence<C>;
    for (const CountCase& cc : CountCases()) {
      GuardedBuffer buffer;
      const char* text = buffer.StringAtEnd(cc.text);  // a read past the terminator faults
      const Case c{text, static_cast<int32_t>(cc.text.size()), cc.needle.c_str(),
                   static_cast<int32_t>(cc.needle.size())};
      if (Every::Refusal(c) != nullptr) continue;
      SCOPED_TRACE(std::string(C::Name) + ": " + cc.text + " / " + cc.needle);
      const int64_t expected =
          C::Kind == ContenderKind::Floor ? c.length : CountOccurrencesThroughTerminator(cc.text, cc.needle, C::Rule);
      auto body = Every::Prepare(c);
      EXPECT_EQ(body(text), expected);
      EXPECT_EQ(body(text), expected);  // a prepared body counts again from the start
      ++counted;
    }
  });
  EXPECT_GT(counted, 0);
}

// The contenders refused for this kind say why; the others are not refused
// on an ordinary case.
TEST(EveryOccurrence, RefusalsNameTheirReason) {
  const Case c{"some text to search", 19, "text", 4};
  EXPECT_NE(EveryOccurrence<contender::InStringVSearch>::Refusal(c), nullptr);
  EXPECT_NE(EveryOccurrence<contender::IstringSearch>::Refusal(c), nullptr);
  EXPECT_NE(EveryOccurrence<contender::BMKestrumSearch>::Refusal(c), nullptr);
  EXPECT_NE(EveryOccurrence<contender::BMiKestrumSearch>::Refusal(c), nullptr);
  EXPECT_EQ(EveryOccurrence<contender::FinstrSearch>::Refusal(c), nullptr);
  EXPECT_EQ(EveryOccurrence<contender::Memmem>::Refusal(c), nullptr);
}

// A counting contender that is right for its first `Right` passes through
// the text and then misses the last occurrence.
template <int Right>
struct Miscounting {
  static inline int passes = 0;
  static constexpr std::string_view Name = "miscounting";
  static constexpr ContenderKind Kind = ContenderKind::Routine;
  static constexpr Match Rule = Match::Exact;
  static constexpr Result Convention = Result::OffsetOrMinusOne;
  static constexpr Input Takes = Input::Lengths;
  static const char* Refusal(const Case&) { return nullptr; }
  static auto Prepare(const Case& c) { return contender::Memmem::Prepare(c); }
  static auto PrepareFrom(const Case& c) {
    return [search = contender::Memmem::PrepareFrom(c), c](const char* text, int32_t from) -> int64_t {
      if (from == 0) ++passes;
      const int64_t found = search(text, from);
      if (passes > Right && found >= 0 && found + c.needleLength * 2 > c.length) return -1;
      return found;
    };
  }
};

class Errors : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) messages.push_back(run.run_name.str() + ": " + run.error_message);
  }
  std::vector<std::string> messages;
};

TEST(EveryOccurrence, AWrongCountIsAnErrorBeforeAndWhileTimed) {
  sweep::TheRun().gate.Calibrate();
  static const char text[] = "one two one two one";
  const Case c{text, 19, "one", 3};
  sweep::Register<EveryOccurrence<Miscounting<0>>>("wrong/first", c, {"text", "synthetic", "", "n"});
  sweep::Register<EveryOccurrence<Miscounting<8>>>("wrong/later", c, {"text", "synthetic", "", "n"});
  sweep::Register<EveryOccurrence<contender::Memmem>>("right", c, {"text", "synthetic", "", "n"});
  char name[] = "test";
  char minTime[] = "--benchmark_min_time=0.002";
  char* argv[] = {name, minTime, nullptr};
  int argc = 2;
  benchmark::Initialize(&argc, argv);
  Errors errors;
  benchmark::RunSpecifiedBenchmarks(&errors);
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[0], "wrong/first: wrong result before timing: got 2, expected 3");
  EXPECT_EQ(errors.messages[1], "wrong/later: wrong result while timed: got 2, expected 3");
}

}  // namespace
