// Two-Way, exact and ASCII-folded (TwoWay.h): the needle's critical
// factorisation, then the search from a given position on.
#include "search/pair/TwoWay.h"

#include <cstdint>
#include <cstring>

#include "search/pair/PairCheck.h"

namespace pairblock {
namespace {

// What a byte compares as: itself, or folded.
template <bool kFold>
inline Byte Key(Byte b) {
  return kFold ? FoldAscii(b) : b;
}

// The first position from `pos` on (before m) whose byte differs from the
// one `period` before it, or m: eight bytes at a time where nothing folds.
template <bool kFold>
std::ptrdiff_t RunEnd(const Byte* x, std::ptrdiff_t pos, std::ptrdiff_t m, std::ptrdiff_t period) {
  if (!kFold) {
    for (; pos + 8 <= m; pos += 8) {
      uint64_t a, b;
      std::memcpy(&a, x + pos, 8);
      std::memcpy(&b, x + pos - period, 8);
      if (a != b) return pos + __builtin_ctzll(a ^ b) / 8;
    }
  }
  for (; pos < m; ++pos)
    if (Key<kFold>(x[pos]) != Key<kFold>(x[pos - period])) return pos;
  return m;
}

// The needle's maximal suffix under the byte order (or, reversed, under its
// reverse): returns the index just before it (-1 for the whole needle) and
// sets `period` to the suffix's period. Linear: fewer than 2 * m compares.
//
// The candidate suffix at j + 1 is compared with the best so far, at
// before + 1, byte k of each; while they agree, the bytes compared form a run
// of period `period` from before + 1 on, so the agreeing stretch is found in
// one scan for the first byte that differs from the one a period back (no
// compare waits on the one before it), and j and k are then moved on as the
// byte-by-byte loop would have moved them.
template <bool kFold>
std::ptrdiff_t MaximalSuffix(const Byte* x, std::ptrdiff_t m, bool reversed, std::ptrdiff_t& period) {
  std::ptrdiff_t before = -1, j = 0, k = 1;
  period = 1;
  while (j + k < m) {
    const std::ptrdiff_t pos = RunEnd<kFold>(x, j + k, m, period);
    std::ptrdiff_t steps = k - 1 + (pos - (j + k));
    if (steps >= period) {
      j += period * (steps / period);
      steps %= period;
    }
    k = 1 + steps;
    if (pos == m) break;
    // x[before + k] is the byte a period before x[pos], so they differ.
    const Byte a = Key<kFold>(x[pos]), b = Key<kFold>(x[before + k]);
    if (reversed ? a > b : a < b) {
      j += k;
      // Each byte that follows and ranks below the suffix's first byte
      // extends the candidate the same way, one at a time.
      const Byte first = Key<kFold>(x[before + 1]);
      while (j + 1 < m && (reversed ? Key<kFold>(x[j + 1]) > first : Key<kFold>(x[j + 1]) < first)) ++j;
      k = 1;
      period = j - before;
    } else {
      before = j;
      j = before + 1;
      k = period = 1;
    }
  }
  return before;
}

// The first window j in [from, last] whose byte at offset `at` is the
// critical byte c (as its Key), or last + 1. A few windows byte by byte,
// since the next one is often near; then memchr where one byte value is the
// only match (exact, or a folded byte that is not a letter).
template <bool kFold>
std::ptrdiff_t NextCritical(const Byte* y, std::ptrdiff_t from, std::ptrdiff_t last, std::ptrdiff_t at, Byte c) {
  std::ptrdiff_t j = from;
  for (const std::ptrdiff_t stop = from + 16 < last ? from + 16 : last; j <= stop; ++j)
    if (Key<kFold>(y[j + at]) == c) return j;
  if (j > last) return j;
  if (!kFold || static_cast<Byte>(c - 'a') >= 26) {
    const void* hit = std::memchr(y + j + at, c, static_cast<std::size_t>(last - j + 1));
    return hit == nullptr ? last + 1 : static_cast<const Byte*>(hit) - y - at;
  }
  while (j <= last && Key<kFold>(y[j + at]) != c) ++j;
  return j;
}

template <bool kFold>
const char* Search(const Byte* y, std::ptrdiff_t n, const Byte* x, std::ptrdiff_t m) {
  std::ptrdiff_t p = 1, q = 1;
  const std::ptrdiff_t byOrder = MaximalSuffix<kFold>(x, m, false, p);
  const std::ptrdiff_t byReverse = MaximalSuffix<kFold>(x, m, true, q);
  // The right part v is x[ell + 1, m), u is x[0, ell].
  const std::ptrdiff_t ell = byOrder > byReverse ? byOrder : byReverse;
  std::ptrdiff_t period = byOrder > byReverse ? p : q;
  const std::ptrdiff_t last = n - m;  // the last window
  const std::ptrdiff_t critical = ell + 1;
  const Byte c = Key<kFold>(x[critical]);

  // u a suffix of x[0, period + ell]: the needle has period `period`.
  bool periodic = true;
  for (std::ptrdiff_t k = 0; k <= ell && periodic; ++k) periodic = Key<kFold>(x[k]) == Key<kFold>(x[k + period]);

  if (periodic) {
    // memory: the needle's bytes [0, memory] are known to match at j.
    std::ptrdiff_t j = 0, memory = -1;
    while (j <= last) {
      if (memory < 0 && Key<kFold>(y[j + critical]) != c) {
        j = NextCritical<kFold>(y, j + 1, last, critical, c);
        continue;
      }
      std::ptrdiff_t i = (ell > memory ? ell : memory) + 1;
      while (i < m && Key<kFold>(x[i]) == Key<kFold>(y[i + j])) ++i;
      if (i < m) {
        j += i - ell;
        memory = -1;
        continue;
      }
      i = ell;
      while (i > memory && Key<kFold>(x[i]) == Key<kFold>(y[i + j])) --i;
      if (i <= memory) return reinterpret_cast<const char*>(y + j);
      j += period;
      memory = m - period - 1;
    }
    return nullptr;
  }

  // Otherwise no shift of at most half the needle can hold an occurrence.
  period = (ell + 1 > m - ell - 1 ? ell + 1 : m - ell - 1) + 1;
  std::ptrdiff_t j = 0;
  while (j <= last) {
    if (Key<kFold>(y[j + critical]) != c) {
      j = NextCritical<kFold>(y, j + 1, last, critical, c);
      continue;
    }
    std::ptrdiff_t i = critical + 1;
    while (i < m && Key<kFold>(x[i]) == Key<kFold>(y[i + j])) ++i;
    if (i < m) {
      j += i - ell;
      continue;
    }
    i = ell;
    while (i >= 0 && Key<kFold>(x[i]) == Key<kFold>(y[i + j])) --i;
    if (i < 0) return reinterpret_cast<const char*>(y + j);
    j += period;
  }
  return nullptr;
}

}  // namespace

const char* TwoWay(const Byte* text, std::size_t textLength, std::size_t from, const Byte* needle,
                   std::size_t needleLength, bool fold) {
  const auto n = static_cast<std::ptrdiff_t>(textLength - from), m = static_cast<std::ptrdiff_t>(needleLength);
  return fold ? Search<true>(text + from, n, needle, m) : Search<false>(text + from, n, needle, m);
}

}  // namespace pairblock
