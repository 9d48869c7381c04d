#pragma once
// Which needle bytes PairBlock's block compares probe: ChooseProbes, the one
// rule every form (and anything built on the forms' candidates) calls.
//
//   ChooseProbes(needle, needleLength, fold)  -> ProbeOffsets
//
// The first two probes are always the needle's first two bytes (offsets 0
// and 1): an adjacent pair, so that the AVX-512 forms' first probe loads
// whole aligned lines and the VBMI form takes the second from the same
// lines. The third (for a needle of three bytes or more) is the byte at
// offset `last`, 2 <= last <= needleLength - 1, chosen as follows:
//
//   1. From the needle's last byte back over at most kWindow bytes (not
//      before offset 2), the first byte that is not weak; weak is a byte
//      the pair's probes already compare (equal to the first or second byte,
//      under folding in either case), a UTF-8 lead byte (0xC2 to 0xF4: in
//      UTF-8 prose the lead bytes of a script recur every few bytes, and a
//      needle cut inside a character ends with one), or a byte more common
//      than one in kCommon by kByteFrequency (space, 0xD0, byte 0, `e`).
//   2. Failing that, the rarest of those bytes by the same order (the pair's
//      bytes rarest of none), ties to the later offset.
//   3. If that one is one of the pair's bytes, the last byte before the
//      window that is not (a needle of a run or a short period with one odd
//      byte, wherever it lies: the probe goes on the odd byte), and the last
//      byte if the needle holds no such byte.
//
// Where step 3 finds that odd byte, at p, a fourth probe goes on the last
// offset at p's phase of the pair's period (1 where the first two bytes are
// alike, else 2): p + period * floor((needleLength - 1 - p) / period)
// (HasFourthProbe, FourthProbe). A text of the needle's filler with the odd
// byte strewn through it at a spacing d (a multiple of the period) puts a
// second odd byte in every window whose byte at p is one, at p + d or p - d:
// the pair refuses the windows where it falls on 0 or 1, and the fourth
// probe those where d divides the distance from p to its offset, the widest
// such spacing included. Without it each of those windows would be a
// candidate, one every d positions, each leaving the block loop to be
// refused. The fourth needs no more of the needle than its first two bytes
// and the third probe's offset, so the choice hands back three offsets.
//
// Steps 1 and 2 read at most kWindow needle bytes with a table lookup each,
// and on ordinary needles stop at the first: the rule costs a few
// instructions per call. Step 3 reads the needle back to front 16 bytes a
// step (SSE2) and stops at the first byte that is not the pair's, so it costs
// at most what one check of a whole candidate costs, and only for needles
// made (near their end) of their first two bytes.
//
// Reads needle[0, needleLength) only; needleLength >= 1. For a needle of one
// or two bytes the offsets are 0, 1, 1 (only the first needleLength probes
// are used).
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "search/pair/ByteFrequency.h"
#include "search/pair/Mismatch.h"

namespace pairblock {

struct ProbeOffsets {
  std::size_t offset[3];
};

namespace probechoice {

// How far back from the needle's end steps 1 and 2 look.
inline constexpr std::size_t kWindow = 8;
// A byte more common than 1 in kCommon of the table's texts is weak.
inline constexpr uint32_t kCommon = 32;
inline constexpr uint32_t kCommonAt = 65536 / kCommon;
// Scores: the table's count, or above any count for a lead byte, and above
// that for a byte the pair compares already.
inline constexpr uint32_t kLeadScore = 1u << 17;
inline constexpr uint32_t kPairScore = 1u << 18;

// The two cases of a byte under folding (the byte twice when it is no
// letter or when not folding).
struct Cases {
  Byte lower, upper;
};
constexpr Cases CasesOf(Byte b, bool fold) {
  if (!fold) return {b, b};
  const Byte lower = static_cast<Byte>(b - 'A') < 26 ? static_cast<Byte>(b + 0x20) : b;  // FoldAscii
  const bool letter = static_cast<Byte>(lower - 'a') < 26;
  return {lower, static_cast<Byte>(letter ? lower - 0x20 : lower)};
}

// Each byte's score apart from the pair (its count by kByteFrequency, both
// cases' summed when folding; kLeadScore for a lead byte), one table per
// mode, made at compile time: a byte's score is one load, for the test of
// the last byte and each step of the window.
struct ScoreTable {
  uint32_t score[256];
};
constexpr ScoreTable MakeScores(bool fold) {
  ScoreTable t{};
  for (int b = 0; b < 256; ++b) {
    const Cases c = CasesOf(static_cast<Byte>(b), fold);
    t.score[b] = b >= 0xC2 && b <= 0xF4 ? kLeadScore
                 : c.lower == c.upper   ? kByteFrequency[b]
                                        : uint32_t{kByteFrequency[c.lower]} + kByteFrequency[c.upper];
  }
  return t;
}
inline constexpr ScoreTable kExactScores = MakeScores(false), kFoldedScores = MakeScores(true);
// Every count ranks below a lead byte (the table's values sum to 65536 at
// most, both cases of a letter included).
constexpr bool CountsBelowLead() {
  for (int b = 0; b < 256; ++b)
    if ((b < 0xC2 || b > 0xF4) && (kExactScores.score[b] >= kLeadScore || kFoldedScores.score[b] >= kLeadScore))
      return false;
  return true;
}
static_assert(CountsBelowLead(), "a count ranks below a lead byte");

// first, second: the pair's bytes as the mode compares them (folded to
// lower case when folding).
inline uint32_t Score(Byte b, Byte first, Byte second, bool fold) {
  const Byte x = fold ? FoldAscii(b) : b;
  if (x == first || x == second) return kPairScore;
  return (fold ? kFoldedScores : kExactScores).score[b];
}

// The last offset in [from, end) whose byte is none of the pair's (in either
// case), or end when every byte there is.
inline std::size_t LastNotPair(const Byte* needle, std::size_t from, std::size_t end, const Cases& first,
                               const Cases& second) {
  const __m128i a = _mm_set1_epi8(static_cast<char>(first.lower)), b = _mm_set1_epi8(static_cast<char>(first.upper));
  const __m128i c = _mm_set1_epi8(static_cast<char>(second.lower)), d = _mm_set1_epi8(static_cast<char>(second.upper));
  std::size_t k = end;
  for (; k >= from + 16; k -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(needle + k - 16));
    const __m128i pair = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
    const uint32_t other = ~static_cast<uint32_t>(_mm_movemask_epi8(pair)) & 0xFFFF;
    if (other != 0) return k - 16 + static_cast<std::size_t>(31 - __builtin_clz(other));
  }
  while (k > from) {
    --k;
    const Byte x = needle[k];
    if (x != first.lower && x != first.upper && x != second.lower && x != second.upper) return k;
  }
  return end;
}

}  // namespace probechoice

// kProbes: how many probes the caller's block compare makes (ProbeCount);
// below 3 the offsets are 0, 1, 1 with nothing read.
template <int kProbes = 3>
inline ProbeOffsets ChooseProbes(const Byte* needle, std::size_t needleLength, bool fold) {
  using namespace probechoice;
  if (kProbes < 3 || needleLength < 3) return {{0, 1, 1}};
  const std::size_t end = needleLength - 1;
  // The common case first, in as few instructions as it takes: a last byte
  // that is not weak (one load for its score, then the pair's two bytes).
  const Byte x0 = fold ? FoldAscii(needle[0]) : needle[0], x1 = fold ? FoldAscii(needle[1]) : needle[1];
  if (Score(needle[end], x0, x1, fold) <= kCommonAt) return {{0, 1, end}};
  const std::size_t stop = end - 2 >= kWindow ? end + 1 - kWindow : 2;  // the window is [stop, end]
  std::size_t best = end;
  uint32_t bestScore = ~uint32_t{0};
  for (std::size_t k = end + 1; k-- > stop;) {
    const uint32_t score = Score(needle[k], x0, x1, fold);
    if (score <= kCommonAt) return {{0, 1, k}};
    if (score < bestScore) best = k, bestScore = score;
  }
  if (bestScore < kPairScore) return {{0, 1, best}};
  const Cases first = CasesOf(needle[0], fold), second = CasesOf(needle[1], fold);
  const std::size_t odd = LastNotPair(needle, 2, stop, first, second);
  return {{0, 1, odd == stop ? end : odd}};
}

// Whether the needle may get a fourth probe, in a test of its last byte
// alone: only where that byte is one of the pair's (step 3 needs every byte
// of the window to be) and the needle is longer than the window and the pair.
inline bool MayHaveFourthProbe(const Byte* needle, std::size_t needleLength, bool fold) {
  if (needleLength < probechoice::kWindow + 3) return false;
  const Byte last = needle[needleLength - 1];
  if (!fold) return last == needle[0] || last == needle[1];
  const Byte x = FoldAscii(last);
  return x == FoldAscii(needle[0]) || x == FoldAscii(needle[1]);
}

// Whether ChooseProbes put the third probe, at `third`, on the odd byte of a
// run or period (step 3): only that step puts it before the window.
inline bool HasFourthProbe(std::size_t needleLength, std::size_t third) {
  return third + probechoice::kWindow < needleLength;
}

// The fourth probe's offset for such a needle (HasFourthProbe): the last
// offset at the odd byte's phase of the pair's period. Past `third`, in the
// window, so below needleLength. Reads needle[0] and needle[1] only.
inline std::size_t FourthProbe(const Byte* needle, std::size_t needleLength, std::size_t third, bool fold) {
  const bool run = fold ? FoldAscii(needle[0]) == FoldAscii(needle[1]) : needle[0] == needle[1];
  const std::size_t end = needleLength - 1, period = run ? 1 : 2;
  return third + (end - third) / period * period;
}

}  // namespace pairblock
