#pragma once
// Before a large file's cases: how long the run takes at least.
//
// Each repetition of a case takes Google Benchmark's minimum time and at
// least one call, and every call of an every-occurrence case reads the whole
// text; a first-occurrence case may stop at an early match. With one read of
// the text taking `read` seconds, R repetitions and the minimum time m:
//   least = allCases * R * max(m, read) + firstCases * R * m
// A text is large when one read of it takes at least m: then the calls, not
// the minimum time, set how long the run takes, and a user is told before it
// starts.
#include <string>
#include <string_view>

namespace sweep {

struct RunShape {
  int allCases = 0, firstCases = 0;  // every-occurrence and first-occurrence cases selected
  int repetitions = 1;
  double minTime = 0;  // seconds, --benchmark_min_time
};

double LeastSeconds(const RunShape& shape, double read);
bool LargeText(const RunShape& shape, double read);

// "'big.log' (300000000 bytes (286.1 MiB)): one read of it takes 31 ms here;
// 151 of its 302 cases read it whole at every call, 3 repetitions each: the
// run takes at least 14 s, ..." for `file` as the line should name it.
std::string EstimateLine(const std::string& file, const RunShape& shape, double read);

// Seconds one read of `bytes` takes here: the least of three passes that
// combine every 8 bytes, a pace the memory sets rather than the loop.
double ReadSeconds(std::string_view bytes);

}  // namespace sweep
