// A candidate's check compares (PairCheck.h's RangeMismatch): every range
// [from, end) of windows of 1 to 24 bytes, exact and folded, with one
// difference at each byte of the window (inside the range it is the answer,
// outside it must be left out), and each window hard against an unreadable
// page on both sides, so that a step reading past at[0, end) or needle[0, end)
// faults.
#include "search/pair/PairCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/GuardedBuffer.h"

namespace {

using pairblock::Byte;

// The first k in [from, end) where the bytes differ (under the fold), or end.
std::size_t ByteByByte(const Byte* at, const Byte* needle, std::size_t from, std::size_t end, bool fold) {
  for (std::size_t k = from; k < end; ++k)
    if (fold ? pairblock::FoldAscii(at[k]) != pairblock::FoldAscii(needle[k]) : at[k] != needle[k]) return k;
  return end;
}

TEST(RangeMismatch, EveryRangeEveryDifferenceHardAgainstThePages) {
  GuardedBuffer atBuffer, needleBuffer;
  // Letters of both cases and the bytes next to them, so that a fold of the
  // wrong bytes shows.
  const std::string base = "aZ@[`{mQ\x80z0Ab\xc1yY-_w~KkpP";
  for (std::size_t end = 1; end <= 24; ++end)
    for (bool fold : {false, true})
      for (int differ = -1; differ < static_cast<int>(end); ++differ)
        for (int upper = 0; upper < 2; ++upper) {
          const std::string needle = base.substr(0, end);
          std::string window = needle;
          // The same bytes in the other case where folding (a match), then
          // one byte changed in a way no fold undoes.
          if (fold && upper)
            for (char& c : window)
              c = static_cast<char>(pairblock::FoldAscii(static_cast<Byte>(c)) ^ (c >= 'a' && c <= 'z' ? 0x20 : 0));
          if (differ >= 0) window[differ] = static_cast<char>(window[differ] == '#' ? '$' : '#');
          for (int placement = 0; placement < 4; ++placement) {
            const auto* at = reinterpret_cast<const Byte*>((placement & 1) ? atBuffer.PlaceAtStart(window)
                                                                           : atBuffer.PlaceAtEnd(window));
            const auto* n = reinterpret_cast<const Byte*>((placement & 2) ? needleBuffer.PlaceAtStart(needle)
                                                                          : needleBuffer.PlaceAtEnd(needle));
            for (std::size_t from = 0; from <= end; ++from) {
              const std::size_t want = ByteByByte(at, n, from, end, fold);
              const std::size_t got = fold ? pairblock::RangeMismatch<true>(at, n, from, end)
                                           : pairblock::RangeMismatch<false>(at, n, from, end);
              ASSERT_EQ(got, want) << "end " << end << " from " << from << " differ " << differ
                                   << (fold ? " folded" : "") << (upper ? " other case" : "") << " placement "
                                   << placement;
            }
          }
        }
}

}  // namespace
