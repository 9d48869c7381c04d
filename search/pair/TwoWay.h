#pragma once
// The linear-time search PairBlock finishes with once its probes stop paying
// (PairCheck.h): Crochemore and Perrin's Two-Way algorithm, exact and under
// ASCII folding, in scalar code shared by every width's form.
//
//   TwoWay(text, textLength, from, needle, needleLength, fold)
//
//   text          textLength bytes; the search covers the positions from
//                 `from` on (from <= textLength - needleLength).
//   needle        needleLength bytes, 1 <= needleLength <= textLength.
//   fold          take A-Z as equal to a-z (and nothing else folded).
//
// Result: the address of the leftmost occurrence that starts at `from` or
// later, or null. Reads text[from, textLength) and needle[0, needleLength)
// only; writes and allocates nothing.
//
// Bound: fewer than 5 * needleLength byte compares to factor the needle and
// test its period, and fewer than 2 * (textLength - from) to search, the
// scans for the critical byte included (below). The folded search and
// factorisation make their compares many bytes a step (Mismatch.h): a
// window's stretch of up to 16 bytes in one or two 8-byte words, a longer
// one 16 bytes a step (SSE2); each step holds at least one of the compares
// counted, so the steps are bounded alike, and a stretch of k equal bytes
// takes about k / 16 of them. The exact factorisation scans 8 bytes a step,
// and the exact search compares byte by byte (its windows mostly end at
// their first compare) and scans with memchr.
//
// How it works. The needle is cut at a critical position into a left part u
// and a right part v (the later of the two maximal suffixes of the needle,
// under the byte order and its reverse), so that the local period at the cut
// is the needle's period. At each window the right part is compared forwards
// from the cut; a mismatch at v's k-th byte shifts the window by k + 1, which
// no occurrence can lie under. When all of v matches, u is compared
// backwards; a mismatch there shifts by the period (the needle's own, if u is
// a suffix of its first period: then the bytes of one period that matched are
// remembered and not compared again), or by more than half the needle
// otherwise. No text byte is compared more than twice.
//
// Where the window's first compare (v's first byte, the critical byte) fails
// with nothing remembered, the shift is one: the windows up to the next text
// byte equal to the critical byte are skipped by a scan for that byte (memchr,
// for the exact search and a folded non-letter; for a folded letter,
// FindEitherCase, either case at once: EitherCase.h), which reads each text
// byte once and none past the last window's. Both scans run at the widest
// width the processor has, whichever form's blocks called Two-Way.
#include <cstddef>

namespace pairblock {

const char* TwoWay(const unsigned char* text, std::size_t textLength, std::size_t from, const unsigned char* needle,
                   std::size_t needleLength, bool fold);

// The needle's critical factorisation, made once: the cut (u is needle[0,
// ell], v the rest), the period, and whether u is a suffix of the needle's
// first period (then the search remembers what matched). The same for the
// same needle and fold, whatever the text; fewer than 5 * needleLength
// compares. Reads needle[0, needleLength) only (needleLength >= 1).
struct TwoWayPlan {
  std::ptrdiff_t ell;
  std::ptrdiff_t period;
  bool periodic;
};

TwoWayPlan FactorTwoWay(const unsigned char* needle, std::size_t needleLength, bool fold);

// TwoWay with the factorisation FactorTwoWay made of this needle under this
// fold: the search alone, fewer than 2 * (textLength - from) compares.
const char* TwoWay(const unsigned char* text, std::size_t textLength, std::size_t from, const unsigned char* needle,
                   std::size_t needleLength, bool fold, const TwoWayPlan& plan);

}  // namespace pairblock
