#pragma once
// The position classes of the adversaries: each technique's adversary with
// its odd byte moved through every position class that changes a search's
// path, for every needle length of the adversarial families, with the odd
// byte absent from the text's filler or strewn through it. Four families,
// each shape over each filler (below): adv_run, adv_run_strewn, adv_periodic,
// adv_periodic_strewn.
//
// Two shapes, the two of the point families (WorstShapes.h):
//   Run     one "b" in a run of "a", over a text of "a": adv_forward (b last),
//           adv_pair (b at n/2) and adv_shift (b second) are three of its
//           classes
//   Period  the period "ab" with one byte replaced by "c", over "abab...":
//           adv_period (c last) is one of its classes
// The needle of length n has its odd byte at one of the classes'
// positions, from 0 (m = n/2):
//   0 first, 1 second, m-2, m-1, m, m+1 (two before, just before, at and
//   just after the middle), n-2 next to last, n-1 last
// and is named "n<n>at<position>": n16at7 is a^7 b a^8.
//
// Two fillers: Clean, the filler without the odd byte (it occurs only in the
// text's one occurrence, at the very end), and Strewn, the filler with the
// odd byte at every d-th byte, d = max(p, n-1-p) for the odd byte at p
// (rounded down to even in Period, which keeps the period's phase): the odd
// bytes fall on the grid that ends at the occurrence's own, so that every
// window whose byte at p is the odd byte holds a second one d bytes from it,
// at or next to the needle's first or last byte, and no window but the last
// is an occurrence. Clean leaves a search keyed on the odd byte (a rare
// byte) with no candidate; Strewn gives it one every d bytes, each verified
// most of the way. Each text ends with its needle: one occurrence, at the
// very end.
//
// The factorisation rule. Two-Way cuts a needle at its critical position
// into a left part u and a right part v (the later of the two maximal
// suffixes, under the byte order and its reverse: search/pair/TwoWay.h), and
// its path depends on which part the odd byte lies in. In both shapes and at
// every length the cut lies at the odd byte or just past it (one byte in
// Run, at most two in Period), and the side the odd byte falls on changes
// once as it moves through the middle: for each shape and length the
// classes hold the last position whose needle has its odd byte in u and the
// first whose needle has it in v (as v's first byte), so both sides of
// every such cut are swept. (Run switches between m-1 and m; Period between
// m-1 and m, or between m-2 and m-1 when m is odd, which is why m-2 is a
// class.) AdversaryClasses_test checks the rule with a factorisation of its
// own.
//
// Two sets of these cases (Registration.h): the full set (every shape,
// filler, length, class, at 64 KiB and 1 MiB), which a user asks for with
// --sweep_set=adversaries, and a sample kept in the default sweep
// (InDefaultSample).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sweep/inputs/Inputs.h"

enum class Shape { Run, Period };
enum class Filler { Clean, Strewn };

struct AdversaryFamily {
  Shape shape;
  Filler filler;
};
inline constexpr std::array<AdversaryFamily, 4> AdversaryFamilies = {
    AdversaryFamily{Shape::Run, Filler::Clean}, AdversaryFamily{Shape::Run, Filler::Strewn},
    AdversaryFamily{Shape::Period, Filler::Clean}, AdversaryFamily{Shape::Period, Filler::Strewn}};

// The needle lengths and text sizes of the full set: the adversarial
// families' (Inputs.h: 16 bytes and more, at 64 KiB to 1 MiB).
inline constexpr std::array<int32_t, 4> ClassNeedleLengths = {16, 42, 256, 4096};
inline constexpr std::array<int32_t, 2> ClassTextSizes = {65536, 1048576};

inline constexpr int ClassCount = 8;
// The odd byte's position of each class in a needle of `length` bytes
// (length >= 8), in the order above.
inline constexpr std::array<int32_t, ClassCount> OddPositions(int32_t length) {
  const int32_t m = length / 2;
  return {0, 1, m - 2, m - 1, m, m + 1, length - 2, length - 1};
}

// What a class is, in a few words ("just before the middle").
std::string_view ClassName(int index);

// "adv_run", "adv_run_strewn", "adv_periodic", "adv_periodic_strewn".
std::string_view AdversaryFamilyName(AdversaryFamily family);
// What the family is built against, in a line.
std::string_view AdversaryFamilyAim(AdversaryFamily family);
// "n16at7".
std::string ClassNeedleName(int32_t length, int32_t odd);

// The filler's byte at offset i and the odd byte of a shape.
inline constexpr char FillerByte(Shape shape, int64_t i) { return shape == Shape::Run || i % 2 == 0 ? 'a' : 'b'; }
inline constexpr char OddByte(Shape shape) { return shape == Shape::Run ? 'b' : 'c'; }

// The spacing of the odd bytes in a Strewn filler (above), for the odd byte
// at `odd` of a needle of `length` bytes.
inline constexpr int32_t StrewnSpacing(Shape shape, int32_t length, int32_t odd) {
  const int32_t d = odd > length - 1 - odd ? odd : length - 1 - odd;
  return shape == Shape::Period ? d - d % 2 : d;
}

// The needle of `length` bytes with its odd byte at `odd` (0 <= odd < length),
// in the letter case asked for (Upper turns a-z into A-Z).
std::string ClassNeedle(Shape shape, int32_t length, int32_t odd, LetterCase letterCase);

// The text of `size` bytes (at least the needle's length; even, with an even
// needle, in Period; at least twice the needle in Strewn) for that
// needle in the family's filler, ending with the needle. Made on first use
// and kept to the end of the run (the reference stays valid).
const Text& ClassText(AdversaryFamily family, int32_t size, int32_t length, int32_t odd);

// The classes the default sweep keeps, with the 16-byte needle at 64 KiB:
// in adv_run the odd byte first, just before the middle (the side of
// Two-Way's cut that adv_pair's needle does not take) and next to last; in
// the strewn families at the middle (adv_pair's place, with the odd byte all
// through the text). With the point families, which hold adv_run's last,
// second and middle and adv_periodic's last, they were chosen to hold each
// contender's worst over all the classes of that needle and size in the
// first of the full set's recorded runs (docs/sweep.md, the position
// classes, says how much of it they hold in each), at a sixth of its cases
// there. The full set is
// --sweep_set=adversaries.
inline constexpr bool InDefaultSample(AdversaryFamily family, int32_t size, int32_t length, int classIndex) {
  if (size != 65536 || length != 16) return false;
  if (family.filler == Filler::Strewn) return classIndex == 4;
  return family.shape == Shape::Run && (classIndex == 0 || classIndex == 3 || classIndex == 6);
}
