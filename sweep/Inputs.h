#pragma once
// The sweep's synthetic inputs, made by the program: four families of texts
// at the machine's sizes (Machine.h), and the needles that go with them.
//
//   found    the benchmark's 175-byte sentence repeated, cut so that the text
//            ends with the needle: one occurrence, at the very end
//   absent   the same repeated sentence with no occurrence
//   patho    "aaaa...ab" against "a...ab": every offset is a near miss
//   random   seeded random bytes 1 to 255; the needle is the text's last bytes,
//            so it occurs at the end and, for short needles, usually earlier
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

enum class Family { Found, Absent, Pathological, Random };
enum class LetterCase { AsIs, Upper };

inline constexpr std::array<Family, 4> Families = {Family::Found, Family::Absent, Family::Pathological,
                                                   Family::Random};
inline constexpr std::array<int32_t, 5> NeedleLengths = {1, 2, 5, 16, 42};

// The text sizes come from the machine (Machine.h): 256 B to 1 MiB, then a
// size in the shared cache and one past it. The sizes past 1 MiB add
// something new for one question, how fast a whole text is scanned, so they
// are swept in the found family only (the needle at the very end), with a
// short and a long needle.
inline constexpr int32_t EveryFamilyLimit = 1048576;
inline constexpr bool InSweep(Family family, int32_t size, int32_t needleLength) {
  return size <= EveryFamilyLimit || (family == Family::Found && (needleLength == 5 || needleLength == 42));
}

// Case-folding contenders take needles as they occur in the text ("lc") on
// the smallest texts only; on every size they take them with a-z raised to
// A-Z ("uc").
inline constexpr int32_t FoldingAsIsLimit = 256;

std::string_view FamilyName(Family family);

// A zero-terminated text of `length` bytes in storage of its own.
struct Text {
  std::unique_ptr<char[]> storage;
  const char* bytes = nullptr;
  int32_t length = 0;
  std::string_view View() const { return {bytes, static_cast<std::size_t>(length)}; }
};

// The needle of `length` bytes for a family's text of `size` bytes, in the
// letter case asked for (Upper turns a-z into A-Z, nothing else).
std::string Needle(Family family, int32_t size, int32_t length, LetterCase letterCase);

// The text of a case, made on first use and kept to the end of the run (the
// found and pathological texts depend on the needle's length; the others do
// not). The reference stays valid: texts are never moved or freed.
const Text& CaseText(Family family, int32_t size, int32_t needleLength);

