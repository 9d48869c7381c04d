// The least time of a run on a large file (Estimate.h).
#include "sweep/cases/Estimate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sweep/cases/Progress.h"

namespace sweep {

// The read's length counts for the every-occurrence cases only. With 10 and 20 cases, 5
// repetitions, a minimum of 0.005 s and a read of 0.001 s, this gives 5 * (0.05 + 0.1) = 0.75 s.
double LeastSeconds(const RunShape& shape, double read) {
  return shape.repetitions *
         (shape.allCases * std::max(shape.minTime, read) + shape.firstCases * std::max(shape.minTime, 0.0));
}

// With no case selected the answer is false, however slow the read.
bool LargeText(const RunShape& shape, double read) { return shape.allCases + shape.firstCases > 0 && read >= shape.minTime; }

std::string EstimateLine(const std::string& file, const RunShape& shape, double read) {
  const int cases = shape.allCases + shape.firstCases;
  // Below one second the time is rounded to whole milliseconds, so 0.0004 s shows as 0 ms.
  const std::string readSpan = read < 1 ? std::to_string(std::lround(read * 1000)) + " ms" : Span(read);
  return file + ": one read of it takes " + readSpan + " here; " + std::to_string(shape.allCases) + " of its " +
         std::to_string(cases) + " cases read it whole at every call, " + std::to_string(shape.repetitions) +
         (shape.repetitions == 1 ? " repetition" : " repetitions") + " each: the run takes at least " +
         Span(LeastSeconds(shape, read)) +
         ", and longer for every search slower than a read (a --benchmark_filter or a shorter file takes less)";
}

double ReadSeconds(std::string_view bytes) {
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    uint64_t combined = 0;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
      uint64_t word;
      // The copy lets a word start at any address; up to 7 last bytes are left to the loop below.
      std::memcpy(&word, bytes.data() + at, 8);
      combined |= word;
    }
    for (; at < bytes.size(); ++at) combined |= static_cast<unsigned char>(bytes[at]);
    // Taking combined as an input stops the compiler from dropping loops whose result nothing else
    // uses.
    asm volatile("" : : "r"(combined));  // the reads are kept
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first pass must set best, as no time is below its initial 0.
    if (pass == 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace sweep
