#pragma once
// A large file is said so before its cases start, with the least time the
// run takes, from what its preparation measured.
//
// A text is large when one read of it takes at least Google Benchmark's
// minimum time: then the calls, not the minimum time, set how long each
// repetition takes, and the run's length grows with the file. Preparing a
// case takes the reference's answer and one call of its search; each of its
// repetitions takes at least as much again: the check before timing and one
// timed batch of at least one call (and the floor's, paired with it). So
// the run takes at least its repetitions times the preparation's time.
#include <string>
#include <string_view>

namespace sweep {

bool LargeText(double read, double minTime);

// Before the preparation: "'big.log' (300000000 bytes (286.1 MiB)): one read
// of it takes 31 ms here; preparing its 302 cases (a reference answer and a
// first call each)", for `file` as the line names it.
std::string PreparingLine(const std::string& file, int cases, double read);

// Once the cases are prepared: "the 302 cases took 1 min 10 s to prepare;
// each of their 3 repetitions calls every search at least as often, so the
// run takes at least 3 min 30 s (...)".
std::string EstimateLine(int cases, int repetitions, double prepareSeconds);

// Seconds one read of `bytes` takes here: the least of three passes that
// combine every 8 bytes, a pace the memory sets rather than the loop.
double ReadSeconds(std::string_view bytes);

}  // namespace sweep
