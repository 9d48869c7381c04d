// The least time of a run on a large file (Estimate.h).
#include "sweep/run/Estimate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sweep/run/Progress.h"

namespace sweep {

bool LargeText(double read, double minTime) { return read >= minTime; }

namespace {

std::string Cases(int cases) { return std::to_string(cases) + (cases == 1 ? " case" : " cases"); }

}  // namespace

std::string PreparingLine(const std::string& file, int cases, double read) {
  // Span gives 2.5 as "3 s", too coarse for a read below one second, so that is written in
  // milliseconds instead: 0.031 * 1000 rounds to "31 ms".
  const std::string readSpan = read < 1 ? std::to_string(std::lround(read * 1000)) + " ms" : Span(read);
  return file + ": one read of it takes " + readSpan + " here; preparing its " + Cases(cases) +
         " (a reference answer and a first call each)";
}

std::string EstimateLine(int cases, int repetitions, double prepareSeconds) {
  return "the " + Cases(cases) + " took " + Span(prepareSeconds) + " to prepare; each of their " +
         std::to_string(repetitions) + (repetitions == 1 ? " repetition" : " repetitions") +
         " calls every search at least as often, so the run takes at least " + Span(repetitions * prepareSeconds) +
         " (a --benchmark_filter or a shorter file takes less)";
}

// The three passes walk the same bytes, and the least time is kept because a disturbance can only
// lengthen a pass.
double ReadSeconds(std::string_view bytes) {
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    uint64_t combined = 0;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
      uint64_t word;
      // Copying the word through memcpy keeps the load valid at an address that is not 8-byte
      // aligned, as a view's start may be.
      std::memcpy(&word, bytes.data() + at, 8);
      combined |= word;
    }
    // The last size % 8 bytes are read singly: of 19 bytes, two words cover 16 and this loop the
    // other 3.
    for (; at < bytes.size(); ++at) combined |= static_cast<unsigned char>(bytes[at]);
    asm volatile("" : : "r"(combined));  // the reads are kept
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first pass is taken unconditionally, since best starts at 0 and no time would come in
    // below it.
    if (pass == 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace sweep
