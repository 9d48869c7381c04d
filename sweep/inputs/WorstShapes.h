#pragma once
// The worst inputs, in one table: each needle shape built against one
// technique so that its worst case shows, with the one name every set and
// chart uses for it. Each is a needle of the position classes
// (AdversaryClasses.h) with its odd byte at one place, over the clean filler
// that the needle nearly matches at every offset; the text ends with the
// needle itself (one occurrence, at the very end, so that a search that
// gives up early is wrong):
//   adv_forward "aaaa..." against "a...ab": the mismatch at the needle's last
//               byte. Against a first-byte scan that verifies forwards: every
//               offset is a candidate that compares the whole needle.
//   adv_pair    "aaaa..." against "a...aba...a", the "b" in the middle: every
//               offset matches the needle's first two bytes and its last, the
//               probes of PairBlock, and verifying a candidate from either end
//               reaches the middle before it fails: half the needle per offset.
//   adv_shift   "aaaa..." against "ab" then "a...a": the needle's last bytes
//               are the text's every byte, so Horspool's shift (by the entry
//               of the byte under the needle's end, here "a" one place before
//               the end) stays 1, and its backward verify runs to the
//               needle's second byte before it fails: the whole needle per
//               offset. Boyer-Moore's bad-character rule moves by 1 too.
//               First-byte scans meet a candidate at every offset that fails
//               at once.
//   adv_period  "abab..." against "abab...abc" (the needle's first bytes
//               (ab)^k, then "c"): a periodic needle over its own period, the
//               classic test of Knuth-Morris-Pratt and Two-Way, which must
//               remember the period instead of starting each candidate afresh;
//               a naive forward verify compares the whole needle at every
//               other offset. Its last byte occurs nowhere else, so probes of
//               the last byte and Horspool's shifts see no candidate.
// Every name starts with "adv_", as the position classes' families do, so
// that one filter selects them all: --benchmark_filter=/adv_ (or /adv_pair/
// for one).
//
// The default sweep searches these shapes beside the ordinary families
// (Inputs.h: InSweep); the worst set (--sweep_set=worst) searches them alone
// at WorstTextSize for every needle of WorstNeedleLengths, so that each
// contender's growth with the needle's length shows in one table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sweep/inputs/AdversaryClasses.h"
#include "sweep/inputs/Inputs.h"

// Where a shape's odd byte lies in a needle of `length` bytes.
enum class OddPlace { Second, Middle, Last };
inline constexpr int32_t OddPosition(OddPlace place, int32_t length) {
  switch (place) {
    case OddPlace::Second:
      return length > 1 ? 1 : 0;
    case OddPlace::Middle:
      return length / 2;
    case OddPlace::Last:
      break;
  }
  return length - 1;
}

struct WorstShape {
  Family family;
  std::string_view name;
  Shape shape;
  OddPlace place;
  std::string_view aim;  // what it is built against, in a line
};

inline constexpr std::array<WorstShape, 4> WorstShapes = {{
    {Family::Forward, "adv_forward", Shape::Run, OddPlace::Last,
     "a run of a against a...ab, the mismatch at the needle's end: against a first-byte scan that verifies "
     "forwards"},
    {Family::PairMiddle, "adv_pair", Shape::Run, OddPlace::Middle,
     "a run of a against a...aba...a, the b in the middle: every offset matches the first two bytes and the last "
     "(PairBlock's probes), and a verify from either end reaches the middle"},
    {Family::ShiftOne, "adv_shift", Shape::Run, OddPlace::Second,
     "a run of a against ab then a...a: Horspool's and the bad-character shifts stay 1, and a backward verify runs "
     "to the second byte at every offset"},
    {Family::Periodic, "adv_period", Shape::Period, OddPlace::Last,
     "abab... against (ab)^k then c: a periodic needle over its period, the test of Knuth-Morris-Pratt and "
     "Two-Way; a naive forward verify compares it whole at every other offset"},
}};

// The row of an adversarial family; nullptr for an ordinary one.
inline constexpr const WorstShape* WorstShapeOf(Family family) {
  for (const WorstShape& s : WorstShapes)
    if (s.family == family) return &s;
  return nullptr;
}

// The worst set: every shape at one size, in a core's caches on common
// machines and large enough that the call's fixed cost does not hide the
// growth, with the adversarial needles of 16 bytes and more. A contender
// whose worst case is quadratic takes every one of them here, the longest
// too (WorstQuadraticCap), so that its growth shows to the end.
inline constexpr int32_t WorstTextSize = 65536;
inline constexpr std::array<int32_t, 4> WorstNeedleLengths = {16, 42, 256, 4096};
inline constexpr int64_t WorstQuadraticCap = int64_t{WorstTextSize} * 4096;

// The shape's needle of `length` bytes, and its text of `size` bytes (made
// on first use, kept to the end of the run).
std::string WorstNeedle(const WorstShape& shape, int32_t length, LetterCase letterCase);
const Text& WorstText(const WorstShape& shape, int32_t size, int32_t length);
