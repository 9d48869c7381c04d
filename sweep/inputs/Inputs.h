#pragma once
// The sweep's synthetic inputs, made by the program: texts at the machine's
// sizes (Machine.h) in families of two groups, and the needles that go with
// them.
//
// The ordinary families, where a search meets what texts usually hold:
//   found    the benchmark's 175-byte sentence repeated, cut so that the text
//            ends with the needle: one occurrence, at the very end
//   absent   the same repeated sentence with no occurrence
//   random   seeded random bytes 1 to 255; the needle is the text's last bytes,
//            so it occurs at the end and, for short needles, usually earlier
//
// The adversarial families, each built against one technique so that its
// worst case shows: adv_forward, adv_pair, adv_shift and adv_period, whose
// shapes, names and aims are the table of WorstShapes.h. Each puts its odd
// byte at one place; the families of AdversaryClasses.h move it through
// every position class, and their names start with "adv_" too.
//
// Texts are zero-terminated and start on a page (4096-byte) boundary, so that
// a text lies at the same place within its pages in every run (heap addresses
// move from run to run); the benchmark's own text starts on a 16-byte
// boundary.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class Family { Found, Absent, Forward, Random, PairMiddle, Periodic, ShiftOne };
enum class LetterCase { AsIs, Upper };

inline constexpr std::array<Family, 7> Families = {Family::Found,   Family::Absent,     Family::Forward,
                                                   Family::Random,  Family::PairMiddle, Family::Periodic,
                                                   Family::ShiftOne};
inline constexpr std::array<int32_t, 7> NeedleLengths = {1, 2, 5, 16, 42, 256, 4096};

// Whether a family is built against a technique (the reporter ranks these
// apart from the ordinary ones: the run's context names their group).
inline constexpr bool Adversarial(Family family) {
  return family == Family::Forward || family == Family::PairMiddle || family == Family::Periodic ||
         family == Family::ShiftOne;
}

// The text sizes come from the machine (Machine.h): 256 B to 1 MiB, then a
// size in the shared cache and one past it. The sizes past 1 MiB add
// something new for one question, how fast a whole text is scanned, so they
// are swept in the found family only (the needle at the very end), with a
// short and a long needle.
//
// The long needles (256 and 4096 bytes) are swept on the texts of 64 KiB to
// 1 MiB (in a core's caches and in the shared cache on common machines),
// where the search runs past thousands of offsets rather than deciding a
// few alignments. The adversarial families built here (adv_*) take the
// needles of 16 bytes and more (a shorter one has no middle, no period and
// no run to speak of) on the same texts: on smaller ones the call's fixed
// cost hides how the worst case grows with the needle.
inline constexpr int32_t EveryFamilyLimit = 1048576;
inline constexpr int32_t LongNeedle = 256, LongNeedleSmallest = 65536, AdversaryShortest = 16;
inline constexpr bool InSweep(Family family, int32_t size, int32_t needleLength) {
  if (needleLength >= LongNeedle || (Adversarial(family) && family != Family::Forward))
    return needleLength >= AdversaryShortest && size >= LongNeedleSmallest && size <= EveryFamilyLimit;
  return size <= EveryFamilyLimit || (family == Family::Found && (needleLength == 5 || needleLength == 42));
}

// Case-folding contenders take needles as they occur in the text ("lc") on
// the smallest texts only; on every size they take them with a-z raised to
// A-Z ("uc").
inline constexpr int32_t FoldingAsIsLimit = 256;

std::string_view FamilyName(Family family);
// What an adversarial family is built against, in a line ("" for the others).
std::string_view FamilyAim(Family family);

// A zero-terminated text of `length` bytes in storage of its own.
struct Text {
  std::unique_ptr<char[]> storage;
  const char* bytes = nullptr;
  int32_t length = 0;
  std::string_view View() const { return {bytes, static_cast<std::size_t>(length)}; }
};

// Storage for a text of `length` bytes (at most MaxIndexedLength, TextFile.h)
// that starts on a page boundary, with the terminator written past its last
// byte: the terminator's page rounded up to whole pages, and a page of slack
// to align the start. The text's bytes are not zeroed: the caller writes each
// of them, through WritableBytes. Throws std::bad_alloc when the storage
// cannot be had.
Text AllocateText(int64_t length);
char* WritableBytes(Text& text);

// The needle of `length` bytes for a family's text of `size` bytes, in the
// letter case asked for (Upper turns a-z into A-Z, nothing else).
std::string Needle(Family family, int32_t size, int32_t length, LetterCase letterCase);

// The text of a case, made on first use and kept to the end of the run (the
// found and adversarial texts depend on the needle's length; the others do
// not). The reference stays valid: texts are never moved or freed.
const Text& CaseText(Family family, int32_t size, int32_t needleLength);
