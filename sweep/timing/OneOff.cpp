// The timer's own cost (OneOff.h).
#include "sweep/timing/OneOff.h"

#include <algorithm>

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

}  // namespace oneoff
