// Two-Way, exact and ASCII-folded (TwoWay.h): the needle's critical
// factorisation, then the search from a given position on.
#include "search/pair/TwoWay.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "search/pair/Mismatch.h"

namespace pairblock {
namespace {

// The first k in [i, end) where a[k] and b[k] differ, or end; the last k
// in (stop, i] where they do, or stop. Folded, many bytes at a time
// (Mismatch.h): a folded byte costs a few instructions, so the steps of 16
// and 8 pay from the second byte on. Exact, byte by byte: its windows mostly
// end at their first or second compare, where a byte compare is the
// cheapest, and its scans for the critical byte go through memchr.
template <bool kFold>
inline std::ptrdiff_t Forward(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t end) {
  if (kFold) return FirstMismatch<true>(a, b, i, end);
  while (i < end && a[i] == b[i]) ++i;
  return i;
}

template <bool kFold>
inline std::ptrdiff_t Backward(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t stop) {
  if (kFold) return LastMismatch<true>(a, b, i, stop);
  while (i > stop && a[i] == b[i]) --i;
  return i;
}

// What a byte compares as: itself, or folded.
template <bool kFold>
inline Byte Key(Byte b) {
  return kFold ? FoldAscii(b) : b;
}

// The first position from `pos` on (before m) whose byte differs from the
// one `period` before it, or m: eight bytes at a time where nothing folds
// (the plain loop keeps the exact search's code small), folded many bytes at
// a time (Mismatch.h).
template <bool kFold>
std::ptrdiff_t RunEnd(const Byte* x, std::ptrdiff_t pos, std::ptrdiff_t m, std::ptrdiff_t period) {
  if (!kFold) {
    for (; pos + 8 <= m; pos += 8) {
      uint64_t a, b;
      std::memcpy(&a, x + pos, 8);
      std::memcpy(&b, x + pos - period, 8);
      if (a != b) return pos + __builtin_ctzll(a ^ b) / 8;
    }
    for (; pos < m; ++pos)
      if (x[pos] != x[pos - period]) return pos;
    return m;
  }
  return pos + FirstMismatch<kFold>(x + pos, x + pos - period, 0, m - pos);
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
// only match (exact, or a folded byte that is not a letter), and for a
// letter 16 bytes at a time with SSE2: a text byte t is the letter c in
// either case when t | 0x20 == c (MakeProbe's rule). Reads y[from + at,
// last + at] only: the 16-byte loads stop where a whole one no longer fits,
// and the rest goes byte by byte.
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
  const __m128i lower = _mm_set1_epi8(0x20), letter = _mm_set1_epi8(static_cast<char>(c));
  const auto hits = [&](std::ptrdiff_t k) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + k + at));
    return _mm_cmpeq_epi8(_mm_or_si128(t, lower), letter);
  };
  // Four loads a turn, tested with one mask, then one at a time.
  for (; j + 64 <= last + 1; j += 64) {
    const __m128i h0 = hits(j), h1 = hits(j + 16), h2 = hits(j + 32), h3 = hits(j + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) != 0) break;
  }
  for (; j + 16 <= last + 1; j += 16)
    if (const int mask = _mm_movemask_epi8(hits(j))) return j + __builtin_ctz(static_cast<unsigned>(mask));
  while (j <= last && Key<kFold>(y[j + at]) != c) ++j;
  return j;
}

template <bool kFold>
TwoWayPlan Factor(const Byte* x, std::ptrdiff_t m) {
  std::ptrdiff_t p = 1, q = 1;
  const std::ptrdiff_t byOrder = MaximalSuffix<kFold>(x, m, false, p);
  const std::ptrdiff_t byReverse = MaximalSuffix<kFold>(x, m, true, q);
  TwoWayPlan plan;
  plan.ell = byOrder > byReverse ? byOrder : byReverse;
  plan.period = byOrder > byReverse ? p : q;
  // u a suffix of x[0, period + ell]: the needle has period `period`.
  plan.periodic = FirstMismatch<kFold>(x, x + plan.period, 0, plan.ell + 1) == plan.ell + 1;
  return plan;
}

template <bool kFold>
const char* Search(const Byte* y, std::ptrdiff_t n, const Byte* x, std::ptrdiff_t m, const TwoWayPlan& plan) {
  // The right part v is x[ell + 1, m), u is x[0, ell].
  const std::ptrdiff_t ell = plan.ell;
  std::ptrdiff_t period = plan.period;
  const std::ptrdiff_t last = n - m;  // the last window
  const std::ptrdiff_t critical = ell + 1;
  const Byte c = Key<kFold>(x[critical]);

  if (plan.periodic) {
    // memory: the needle's bytes [0, memory] are known to match at j.
    std::ptrdiff_t j = 0, memory = -1;
    while (j <= last) {
      if (memory < 0 && Key<kFold>(y[j + critical]) != c) {
        j = NextCritical<kFold>(y, j + 1, last, critical, c);
        continue;
      }
      std::ptrdiff_t i = Forward<kFold>(x, y + j, (ell > memory ? ell : memory) + 1, m);
      if (i < m) {
        j += i - ell;
        memory = -1;
        continue;
      }
      i = Backward<kFold>(x, y + j, ell, memory);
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
    std::ptrdiff_t i = Forward<kFold>(x, y + j, critical + 1, m);
    if (i < m) {
      j += i - ell;
      continue;
    }
    i = Backward<kFold>(x, y + j, ell, -1);
    if (i < 0) return reinterpret_cast<const char*>(y + j);
    j += period;
  }
  return nullptr;
}

}  // namespace

TwoWayPlan FactorTwoWay(const Byte* needle, std::size_t needleLength, bool fold) {
  const auto m = static_cast<std::ptrdiff_t>(needleLength);
  return fold ? Factor<true>(needle, m) : Factor<false>(needle, m);
}

const char* TwoWay(const Byte* text, std::size_t textLength, std::size_t from, const Byte* needle,
                   std::size_t needleLength, bool fold, const TwoWayPlan& plan) {
  const auto n = static_cast<std::ptrdiff_t>(textLength - from), m = static_cast<std::ptrdiff_t>(needleLength);
  return fold ? Search<true>(text + from, n, needle, m, plan) : Search<false>(text + from, n, needle, m, plan);
}

const char* TwoWay(const Byte* text, std::size_t textLength, std::size_t from, const Byte* needle,
                   std::size_t needleLength, bool fold) {
  return TwoWay(text, textLength, from, needle, needleLength, fold, FactorTwoWay(needle, needleLength, fold));
}

}  // namespace pairblock
