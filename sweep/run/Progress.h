#pragma once
// The sweep's progress on standard error: cases done of N, the time spent
// and the time left, on one line rewritten in place in a terminal and as
// plain lines in a log (each tenth of the cases, and at least every 10 s).
//
// The time left. Google Benchmark reports a case once its last repetition
// is done, and by default the sweep takes the repetitions of all cases in
// one random order (Flags.h). A case with R repetitions whose places in that
// order are random is done, once a fraction f of the order is, with
// probability f^R: of N cases some N f^R are done, and f is estimated back
// from the count done as (done / N)^(1/R). Taken in order, case by case, f
// is done / N. Until the first case is done, f is the runs of cases' bodies
// done over the N R repetitions (a case's first repetition takes a second
// run where its first fell short of the minimum time, so this share may run
// ahead of the truth; it is the only one there is until a case is done,
// which on a large text with interleaved repetitions may take minutes). The time left is the time
// spent times (1 - f) / f: an estimate ("about").
#include <cstdio>
#include <functional>
#include <string>

namespace sweep {

// The fraction of the run done when `done` of `cases` cases are, each of
// `repetitions` repetitions, interleaved or not (above); 0 to 1.
double DoneFraction(int done, int cases, int repetitions, bool interleaved);
// The share of the N R repetitions that `runs` runs of cases' bodies make,
// below 1; 0 (not known) once they are as many.
double RunFraction(int runs, int cases, int repetitions);

// A time span for the user: "8 s", "3 min 20 s", "1 h 05 min".
std::string Span(double seconds);

// "cases 120 of 1200 done, 40 s spent, about 3 min 20 s left" (no "left"
// part while the fraction is 0, nor after the last case); before the first
// case is done, the runs too: "cases 0 of 302 done, 57 runs, 40 s spent, ...".
std::string ProgressLine(int done, int cases, double spent, double fraction, int runs = 0);

class Progress {
 public:
  // Lines go to `out`; `terminal`: one line rewritten in place. `now` gives
  // seconds on a steady clock (tests give their own).
  Progress(std::FILE* out, bool terminal, int cases, int repetitions, bool interleaved,
           std::function<double()> now = {});

  // A line shown when the cases start, above the first progress line.
  void Opening(const std::string& line) { opening_ = line; }
  // The cases start now.
  void Start();
  // One more case is done (reported).
  void CaseDone();
  // One more run of a case's body is done (a repetition, or one of the
  // runs that find its number of calls): the line moves on when it is due.
  void Tick();
  // `line` on a line of its own, above the progress line in a terminal.
  void Note(const std::string& line);
  // The progress line taken off the terminal, and put back (for other
  // output to the same terminal in between).
  void Clear();
  void Redraw();
  // The last line: the cases done and the time spent (none when the cases
  // never started).
  void Finish();

  int done() const { return done_; }

 private:
  double Spent() const;
  void Show(bool force);

  std::FILE* out_;
  bool terminal_;
  int cases_, repetitions_;
  bool interleaved_;
  std::function<double()> now_;
  std::string opening_;
  double start_ = 0, shown_ = -1;
  bool started_ = false;  // Start was called: a run that matched no case never starts
  int done_ = 0, shownDone_ = -1, runs_ = 0;
  bool onLine_ = false;  // a progress line is on the terminal
  bool finished_ = false;
};

}  // namespace sweep
