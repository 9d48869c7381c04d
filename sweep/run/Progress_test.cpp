// The progress line: the estimate of the run done from the cases done, the
// spans and lines, and how often a terminal and a log get a line.
#include "sweep/run/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace sweep;

TEST(DoneFraction, FollowsARandomOrderOfRepetitions) {
  // 2000 cases of 3 repetitions in one random order, as the sweep runs them:
  // wherever a twentieth of the cases is done, the estimate is within 3% of
  // the order's share actually taken.
  constexpr int Cases = 2000, Repetitions = 3;
  std::vector<int> order;
  for (int c = 0; c < Cases; ++c) order.insert(order.end(), Repetitions, c);
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<int> left(Cases, Repetitions);
  int done = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (--left[order[i]] == 0) ++done;
    if (done < Cases / 20) continue;
    const double truth = static_cast<double>(i + 1) / static_cast<double>(order.size());
    ASSERT_NEAR(DoneFraction(done, Cases, Repetitions, true), truth, 0.03) << "at " << i;
  }
  // In order, case by case, or with one repetition: the share of cases.
  EXPECT_DOUBLE_EQ(DoneFraction(500, Cases, Repetitions, false), 0.25);
  EXPECT_DOUBLE_EQ(DoneFraction(500, Cases, 1, true), 0.25);
  EXPECT_DOUBLE_EQ(DoneFraction(0, Cases, 3, true), 0);
  EXPECT_DOUBLE_EQ(DoneFraction(Cases, Cases, 3, true), 1);
  EXPECT_DOUBLE_EQ(DoneFraction(0, 0, 3, true), 1);
}

TEST(RunFraction, IsTheShareOfRepetitionsBelowTheWhole) {
  const struct {
    int runs, cases, repetitions;
    double fraction;
  } cases[] = {
      {0, 100, 3, 0}, {30, 100, 3, 0.1}, {299, 100, 3, 299.0 / 300}, {300, 100, 3, 0},
      {450, 100, 3, 0},  // the runs that find a case's calls outnumber the rest: not known
      {5, 0, 3, 0},     {5, 10, 0, 0.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(RunFraction(c.runs, c.cases, c.repetitions), c.fraction) << c.runs << " of " << c.cases;
}

TEST(ProgressLine, SaysCasesSpentAndLeft) {
  const struct {
    double seconds;
    std::string span;
  } spans[] = {{0, "0 s"}, {8.4, "8 s"}, {59.6, "1 min 0 s"}, {200, "3 min 20 s"}, {3900, "1 h 05 min"}, {-1, "0 s"}};
  for (const auto& s : spans) EXPECT_EQ(Span(s.seconds), s.span) << s.seconds;
  EXPECT_EQ(ProgressLine(0, 400, 3, 0), "cases 0 of 400 done, 3 s spent");
  EXPECT_EQ(ProgressLine(100, 400, 40, 0.25), "cases 100 of 400 done, 40 s spent, about 2 min 0 s left");
  EXPECT_EQ(ProgressLine(400, 400, 90, 1), "cases 400 of 400 done, 1 min 30 s spent");
  EXPECT_EQ(ProgressLine(0, 302, 120, 0.1, 90), "cases 0 of 302 done, 90 runs, 2 min 0 s spent, about 18 min 0 s left");
  EXPECT_EQ(ProgressLine(0, 302, 1, 0, 1), "cases 0 of 302 done, 1 run, 1 s spent");
  EXPECT_EQ(ProgressLine(1, 302, 120, 0.2, 90), "cases 1 of 302 done, 2 min 0 s spent, about 8 min 0 s left");
}

// The lines written to a memory stream under a clock the test moves.
struct Captured {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  double now = 0;
  ~Captured() { std::free(data); }
  std::string Text() {
    std::fflush(file);
    return std::string(data, size);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    const std::string text = Text();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
};

TEST(Progress, ALogGetsALinePerTenthAndEveryTenSeconds) {
  Captured log;
  {
    Progress progress(log.file, false, 100, 1, false, [&] { return log.now; });
    progress.Start();
    for (int i = 1; i <= 100; ++i) {
      log.now = i * 0.05;
      progress.CaseDone();
    }
    progress.Finish();
  }
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 11u) << log.Text();  // the start, 10% to 90%, the end
  EXPECT_EQ(lines[0], "searchsweep: cases 0 of 100 done, 0 s spent");
  EXPECT_EQ(lines[1], "searchsweep: cases 10 of 100 done, 1 s spent, about 5 s left");
  EXPECT_EQ(lines[10], "searchsweep: 100 of 100 cases done in 5 s");
  std::fclose(log.file);

  Captured quiet;
  Progress waiting(quiet.file, false, 100, 3, true, [&] { return quiet.now; });
  waiting.Start();
  for (double t : {5.0, 9.9, 10.5, 15.0, 20.0, 21.0}) {
    quiet.now = t;
    waiting.Tick();
  }
  // No case done yet: the runs say how far the run is.
  EXPECT_EQ(quiet.Lines(),
            (std::vector<std::string>{"searchsweep: cases 0 of 100 done, 0 s spent",
                                      "searchsweep: cases 0 of 100 done, 3 runs, 11 s spent, about 17 min 20 s left",
                                      "searchsweep: cases 0 of 100 done, 6 runs, 21 s spent, about 17 min 9 s left"}));
  std::fclose(quiet.file);
}

TEST(Progress, ARunThatNeverStartedSpentNoTime) {
  // A filter that matches no case: the cases never start, and the clock's
  // own count since it began is no time of the run's.
  Captured log;
  log.now = 12345;
  {
    Progress progress(log.file, false, 0, 1, false, [&] { return log.now; });
    progress.Finish();
  }
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"searchsweep: 0 of 0 cases done in 0 s"});
  std::fclose(log.file);
}

TEST(Progress, ATerminalGetsOneLineRewrittenAndNotesAboveIt) {
  Captured tty;
  Progress progress(tty.file, true, 4, 1, false, [&] { return tty.now; });
  progress.Start();
  tty.now = 0.1;
  progress.CaseDone();  // too soon after the last line: not shown
  tty.now = 0.3;
  progress.Tick();
  progress.Note("searchsweep: memmem/file/common/93 failed: wrong result");
  tty.now = 0.35;
  for (int i = 0; i < 3; ++i) progress.CaseDone();  // the last case is always shown
  progress.Finish();
  EXPECT_EQ(tty.Text(),
            "\rsearchsweep: cases 0 of 4 done, 0 s spent\033[K"
            "\rsearchsweep: cases 1 of 4 done, 0 s spent, about 1 s left\033[K"
            "\r\033[Ksearchsweep: memmem/file/common/93 failed: wrong result\n"
            "\rsearchsweep: cases 1 of 4 done, 0 s spent, about 1 s left\033[K"
            "\rsearchsweep: cases 4 of 4 done, 0 s spent\033[K"
            "\r\033[Ksearchsweep: 4 of 4 cases done in 0 s\n");
  std::fclose(tty.file);
}

}  // namespace
