// Two-Way, exact and ASCII-folded (TwoWay.h): the needle's critical
// factorisation, then the search from a given position on.
#include "search/pair/TwoWay.h"

#include <cstdint>
#include <cstring>

#include "search/pair/EitherCase.h"
#include "search/pair/Mismatch.h"

namespace pairblock {
namespace {

// The first k in [i, m) where a[k] and b[k] differ, or m; the last k in
// (stop, i] where they do, or stop: a the needle, b the window, both m bytes.
//
// Folded, many bytes at a time (Mismatch.h), over the whole window: a range
// of up to 16 bytes is one or two words, whatever its offset, and a longer
// one steps 16 bytes at a time. Byte by byte a folded compare costs several
// instructions a byte, more than a window's whole step. Exact, byte by byte:
// its windows mostly end at their first or second compare, where a byte
// compare is the cheapest, and each compare is a branch the processor
// predicts where the text repeats, so the next window starts at once.
template <bool kFold>
inline std::ptrdiff_t Forward(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t m) {
  if (kFold) return FirstMismatch<true>(a, b, i, m, 0);
  while (i < m && a[i] == b[i]) ++i;
  return i;
}

template <bool kFold>
inline std::ptrdiff_t Backward(const Byte* a, const Byte* b, std::ptrdiff_t i, std::ptrdiff_t stop, std::ptrdiff_t m) {
  if (kFold) return LastMismatch<true>(a, b, i, stop, m);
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
// letter FindEitherCase (EitherCase.h), the same kind of scan for a byte in
// either case. Reads y[from + at, last + at] only.
//
// Folded, a text byte t is c where t | orMask == c (orMask 0x20 for a
// letter, else 0: MakeProbe's rule, PairCheck.h), and the near windows are
// tested inline, in the search loop, the scan past them out of line.
std::ptrdiff_t ScanCritical(const Byte* y, std::ptrdiff_t j, std::ptrdiff_t last, std::ptrdiff_t at, Byte c,
                            Byte orMask) {
  const auto length = static_cast<std::size_t>(last - j + 1);
  if (orMask == 0) {
    const void* hit = std::memchr(y + j + at, c, length);
    return hit == nullptr ? last + 1 : static_cast<const Byte*>(hit) - y - at;
  }
  return j + static_cast<std::ptrdiff_t>(FindEitherCase(y + j + at, length, c));
}

template <bool kFold>
std::ptrdiff_t NextCritical(const Byte* y, std::ptrdiff_t from, std::ptrdiff_t last, std::ptrdiff_t at, Byte c) {
  std::ptrdiff_t j = from;
  for (const std::ptrdiff_t stop = from + 16 < last ? from + 16 : last; j <= stop; ++j)
    if (y[j + at] == c) return j;
  return j > last ? j : ScanCritical(y, j, last, at, c, 0);
}

template <>
inline std::ptrdiff_t NextCritical<true>(const Byte* y, std::ptrdiff_t from, std::ptrdiff_t last, std::ptrdiff_t at,
                                         Byte c) {
  const Byte orMask = static_cast<Byte>(c - 'a') < 26 ? 0x20 : 0;
  std::ptrdiff_t j = from;
  for (const std::ptrdiff_t stop = from + 16 < last ? from + 16 : last; j <= stop; ++j)
    if ((y[j + at] | orMask) == c) return j;
  return j > last ? j : ScanCritical(y, j, last, at, c, orMask);
}

// Whether the window's critical byte y is not c: folded, a text byte t is
// c where t | orMask == c (orMask 0x20 for a letter, else 0: MakeProbe's
// rule, PairCheck.h), one OR for the fold.
template <bool kFold>
inline bool Misses(Byte y, Byte c, Byte orMask) {
  return kFold ? (y | orMask) != c : y != c;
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
  const Byte orMask = static_cast<Byte>(c - 'a') < 26 ? 0x20 : 0;

  if (plan.periodic) {
    // memory: the needle's bytes [0, memory] are known to match at j.
    std::ptrdiff_t j = 0, memory = -1;
    while (j <= last) {
      if (memory < 0 && Misses<kFold>(y[j + critical], c, orMask)) {
        j = NextCritical<kFold>(y, j + 1, last, critical, c);
        continue;
      }
      std::ptrdiff_t i = Forward<kFold>(x, y + j, (ell > memory ? ell : memory) + 1, m);
      if (i < m) {
        j += i - ell;
        memory = -1;
        continue;
      }
      i = Backward<kFold>(x, y + j, ell, memory, m);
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
    if (Misses<kFold>(y[j + critical], c, orMask)) {
      j = NextCritical<kFold>(y, j + 1, last, critical, c);
      continue;
    }
    std::ptrdiff_t i = Forward<kFold>(x, y + j, critical + 1, m);
    if (i < m) {
      j += i - ell;
      continue;
    }
    i = Backward<kFold>(x, y + j, ell, -1, m);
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
