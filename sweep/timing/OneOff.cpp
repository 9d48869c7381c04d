// The timer's own cost (OneOff.h).
#include "sweep/timing/OneOff.h"

#include <algorithm>
#include <vector>

namespace oneoff {

uint64_t Touch(const char* text, int64_t bytes) {
  uint64_t sum = 0;
  for (int64_t at = 0; at < bytes; at += 64) sum += static_cast<unsigned char>(text[at]);
  if (bytes > 0) sum += static_cast<unsigned char>(text[bytes - 1]);
  return sum;
}

uint64_t TimerCost() {
  static const uint64_t cost = [] {
    uint64_t least = UINT64_MAX;
    for (int i = 0; i < 1000; ++i) {
      const uint64_t begin = FencedTicks();
      least = std::min(least, FencedTicks() - begin);
    }
    return least;
  }();
  return cost;
}

uint64_t CounterStep() {
  static const uint64_t step = [] {
    // The commonest gap between back-to-back reads is the candidate: on a
    // counter that counts every tick it is the read's own cost, on one that
    // advances in steps it is the step. Reads after waits of varied lengths
    // then tell them apart: on a stepping counter nearly all of them fall on
    // a couple of places within a step, on a ticking one anywhere.
    std::vector<uint64_t> gaps;
    gaps.reserve(4096);
    uint64_t last = __rdtsc();
    while (gaps.size() < 4096) {
      const uint64_t now = __rdtsc();
      if (now != last) gaps.push_back(now - last);
      last = now;
    }
    std::sort(gaps.begin(), gaps.end());
    uint64_t commonest = 1;
    std::size_t most = 0;
    for (std::size_t i = 0; i < gaps.size();) {
      std::size_t j = i;
      while (j < gaps.size() && gaps[j] == gaps[i]) ++j;
      if (j - i > most) most = j - i, commonest = gaps[i];
      i = j;
    }
    if (commonest < 2 || commonest > 4096) return uint64_t{1};
    std::vector<std::size_t> places(commonest, 0);
    constexpr int kReads = 2000;
    volatile uint64_t spin = 0;
    for (int i = 0; i < kReads; ++i) {
      for (int wait = 0; wait < (i * 37) % 101; ++wait) spin = spin + 1;
      ++places[__rdtsc() % commonest];
    }
    std::sort(places.begin(), places.end());
    const std::size_t topTwo = places[commonest - 1] + places[commonest - 2];
    return topTwo * 10 >= kReads * 9 ? commonest : uint64_t{1};
  }();
  return step;
}

}  // namespace oneoff
