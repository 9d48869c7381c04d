// The branches that overwrite the predictor's state (Scramble.h).
#include "sweep/timing/Scramble.h"

namespace oneoff {

namespace {

// One site: the next pseudo-random bit (a 64-bit linear congruential step,
// its top bit) decides the branch. Each arm holds an asm statement of its
// own, which the compiler may neither run unconditionally nor merge with the
// other arm's, so that the branch stays a branch (no conditional move) and
// every expansion is a site at its own address.
#define SCRAMBLE_SITE(k)                                             \
  state = state * 6364136223846793005ULL + 1442695040888963407ULL; \
  if (static_cast<int64_t>(state) < 0) {                             \
    acc += (k);                                                      \
    asm volatile("" : "+r"(acc));                                    \
  } else {                                                           \
    acc ^= (k);                                                      \
    asm volatile("nop" : "+r"(acc));                                 \
  }
#define SCRAMBLE_8(k)                                                                                  \
  SCRAMBLE_SITE(k) SCRAMBLE_SITE((k) + 1) SCRAMBLE_SITE((k) + 2) SCRAMBLE_SITE((k) + 3) SCRAMBLE_SITE((k) + 4) \
      SCRAMBLE_SITE((k) + 5) SCRAMBLE_SITE((k) + 6) SCRAMBLE_SITE((k) + 7)
#define SCRAMBLE_64(k)                                                                                     \
  SCRAMBLE_8(k) SCRAMBLE_8((k) + 8) SCRAMBLE_8((k) + 16) SCRAMBLE_8((k) + 24) SCRAMBLE_8((k) + 32) SCRAMBLE_8((k) + 40) \
      SCRAMBLE_8((k) + 48) SCRAMBLE_8((k) + 56)
#define SCRAMBLE_512(k)                                                                                       \
  SCRAMBLE_64(k) SCRAMBLE_64((k) + 64) SCRAMBLE_64((k) + 128) SCRAMBLE_64((k) + 192) SCRAMBLE_64((k) + 256) \
      SCRAMBLE_64((k) + 320) SCRAMBLE_64((k) + 384) SCRAMBLE_64((k) + 448)

// One pass over the sites.
[[gnu::noinline]] uint64_t Pass(uint64_t& state, uint64_t acc) {
  SCRAMBLE_512(0)
  return acc;
}
static_assert(ScrambleSites == 512);

#undef SCRAMBLE_512
#undef SCRAMBLE_64
#undef SCRAMBLE_8
#undef SCRAMBLE_SITE

}  // namespace

uint64_t Scramble(uint64_t seed) {
  uint64_t state = seed | 1;
  uint64_t acc = seed;
  for (int pass = 0; pass < ScramblePasses; ++pass) acc = Pass(state, acc);
  return acc;
}

}  // namespace oneoff
