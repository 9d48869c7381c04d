// The sweep's progress line (Progress.h).
#include "sweep/run/Progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sweep {

namespace {

// A terminal's line is rewritten at most this often; a log gets a line at
// least this often, and at each tenth of the cases.
constexpr double TerminalEvery = 0.2, LogEvery = 10;

}  // namespace

// With 100 of 800 cases done and 3 interleaved repetitions, the share is 0.125 and its cube root
// 0.5: half the run is done. No cases at all count as a finished run, which also avoids the
// division by zero.
double DoneFraction(int done, int cases, int repetitions, bool interleaved) {
  if (cases <= 0 || done >= cases) return 1;
  if (done <= 0) return 0;
  const double share = static_cast<double>(done) / cases;
  return interleaved && repetitions > 1 ? std::pow(share, 1.0 / repetitions) : share;
}

// A repetition count below 1 is taken as 1. For 100 cases of 3 repetitions, 30 runs give 0.1,
// while 300 or more give 0, which makes ProgressLine leave out the time left.
double RunFraction(int runs, int cases, int repetitions) {
  const double total = static_cast<double>(cases) * std::max(repetitions, 1);
  return runs > 0 && runs < total ? runs / total : 0;
}

std::string Span(double seconds) {
  // Rounding comes before the unit is chosen, so 59.6 s becomes "1 min 0 s" and not "60 s".
  const long whole = std::lround(std::max(seconds, 0.0));
  char buffer[48];
  if (whole < 60)
    std::snprintf(buffer, sizeof buffer, "%ld s", whole);
  else if (whole < 3600)
    std::snprintf(buffer, sizeof buffer, "%ld min %ld s", whole / 60, whole % 60);
  else
    std::snprintf(buffer, sizeof buffer, "%ld h %02ld min", whole / 3600, whole / 60 % 60);
  return buffer;
}

std::string ProgressLine(int done, int cases, double spent, double fraction, int runs) {
  std::string line = "cases " + std::to_string(done) + " of " + std::to_string(cases) + " done, ";
  if (done == 0 && runs > 0) line += std::to_string(runs) + (runs == 1 ? " run, " : " runs, ");
  line += Span(spent) + " spent";
  // With 40 s spent at a fraction of 0.25, 40 * 0.75 / 0.25 gives 120 s left. The test for a
  // fraction above 0 guards the division.
  if (done < cases && fraction > 0) line += ", about " + Span(spent * (1 - fraction) / fraction) + " left";
  return line;
}

Progress::Progress(std::FILE* out, bool terminal, int cases, int repetitions, bool interleaved,
                   std::function<double()> now)
    : out_(out),
      terminal_(terminal),
      cases_(cases),
      repetitions_(repetitions),
      interleaved_(interleaved),
      now_(now ? std::move(now) : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

void Progress::Start() {
  if (!opening_.empty()) std::fprintf(out_, "%s\n", opening_.c_str());
  // The clock is read and started_ set before Show, which asks Spent for the time.
  start_ = now_();
  started_ = true;
  Show(true);
}

void Progress::CaseDone() {
  ++done_;
  Show(false);
}

void Progress::Tick() {
  ++runs_;
  Show(false);
}

double Progress::Spent() const { return started_ ? now_() - start_ : 0; }

void Progress::Show(bool force) {
  if (finished_) return;
  const double spent = Spent();
  if (!force) {
    if (!terminal_ && done_ == cases_) return;  // Finish says it
    // Integer division numbers the tenths: of 100 cases, 9 done is tenth 0 and 10 done is tenth 1,
    // so the tenth case brings a line.
    const bool tenth = cases_ > 0 && shownDone_ >= 0 &&
                       static_cast<long long>(done_) * 10 / cases_ > static_cast<long long>(shownDone_) * 10 / cases_;
    if (terminal_ ? spent - shown_ < TerminalEvery && done_ < cases_ : !tenth && spent - shown_ < LogEvery) return;
  }
  const double fraction = done_ > 0 ? DoneFraction(done_, cases_, repetitions_, interleaved_)
                                    : RunFraction(runs_, cases_, repetitions_);
  const std::string line = "searchsweep: " + ProgressLine(done_, cases_, spent, fraction, runs_);
  if (terminal_) {
    // The carriage return goes back to the line's start and the escape sequence erases what a
    // longer earlier line left behind.
    std::fprintf(out_, "\r%s\033[K", line.c_str());
    onLine_ = true;
  } else {
    std::fprintf(out_, "%s\n", line.c_str());
  }
  std::fflush(out_);
  // Forced lines are recorded too, so the wait for the next line counts from whichever was shown
  // last.
  shown_ = spent;
  shownDone_ = done_;
}

void Progress::Clear() {
  if (!onLine_) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  onLine_ = false;
}

// Forced, because the line was just cleared and must return even if it is not due.
void Progress::Redraw() {
  if (terminal_ && !finished_) Show(true);
}

void Progress::Note(const std::string& line) {
  Clear();
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
  Redraw();
}

// Once finished_ is set, Show writes nothing more, so a late Tick or Redraw cannot put a progress
// line below the last one.
void Progress::Finish() {
  if (finished_) return;
  Clear();
  std::fprintf(out_, "searchsweep: %d of %d cases done in %s\n", done_, cases_, Span(Spent()).c_str());
  std::fflush(out_);
  finished_ = true;
}

}  // namespace sweep
