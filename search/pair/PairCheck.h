#pragma once
// The scalar part that every width of PairBlock shares: how a needle byte
// becomes a block compare, the check of a candidate over the bytes the block
// compares leave out, the walk over a block's candidates, and the
// byte-by-byte search of a text too short for one block. Nothing here uses a vector instruction, so it is compiled for
// baseline x86-64 wherever it is included and may be inlined into any form.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pairblock {

using Byte = unsigned char;

// A-Z to a-z; every other byte stays as it is.
inline Byte FoldAscii(Byte b) { return static_cast<Byte>(b - 'A') < 26 ? static_cast<Byte>(b + 0x20) : b; }

// One needle byte as a compare of text bytes: text byte t matches when
// (t | orMask) == value. A letter gets value = its lower case and orMask =
// 0x20 when folding: t | 0x20 is a lower-case letter only for that letter's
// two cases. Any other byte matches only itself (orMask 0), since folding
// turns no byte into a non-letter.
struct Probe {
  Byte value;
  Byte orMask;
};

template <bool kFold>
inline Probe MakeProbe(Byte b) {
  if (!kFold) return {b, 0};
  const Byte lower = FoldAscii(b);
  const bool letter = static_cast<Byte>(lower - 'a') < 26;
  return {lower, static_cast<Byte>(letter ? 0x20 : 0)};
}

// How many probes the block compare makes: the needle's first two bytes and
// its last, or all of a shorter needle's bytes.
inline int ProbeCount(std::size_t needleLength) { return needleLength >= 3 ? 3 : static_cast<int>(needleLength); }

// The needle's bytes 2 to needleLength - 2, which no probe covers, against
// those of the candidate at `at`. Reads at[2, needleLength - 1) only.
template <bool kFold>
inline bool MiddleMatches(const Byte* at, const Byte* needle, std::size_t needleLength) {
  if (needleLength <= 3) return true;
  if (!kFold) return std::memcmp(at + 2, needle + 2, needleLength - 3) == 0;
  for (std::size_t k = 2; k + 1 < needleLength; ++k)
    if (FoldAscii(at[k]) != FoldAscii(needle[k])) return false;
  return true;
}

// The first candidate of a block that the middle bytes confirm, or null: bit
// k of `candidates` stands for the position at + k (a 16-, 32- or 64-bit
// mask, widened).
template <bool kFold>
inline const char* Confirm(const Byte* at, uint64_t candidates, const Byte* needle, std::size_t needleLength) {
  while (candidates != 0) {
    const Byte* c = at + __builtin_ctzll(candidates);
    if (MiddleMatches<kFold>(c, needle, needleLength)) return reinterpret_cast<const char*>(c);
    candidates &= candidates - 1;
  }
  return nullptr;
}

// Byte by byte: the first of the positions [from, positions) where the whole
// needle matches, or null. Reads text[from, positions + needleLength - 1).
template <bool kFold>
inline const char* ScalarFind(const Byte* text, std::size_t from, std::size_t positions, const Byte* needle,
                              std::size_t needleLength) {
  for (std::size_t i = from; i < positions; ++i) {
    std::size_t k = 0;
    while (k < needleLength && (kFold ? FoldAscii(text[i + k]) == FoldAscii(needle[k]) : text[i + k] == needle[k])) ++k;
    if (k == needleLength) return reinterpret_cast<const char*>(text + i);
  }
  return nullptr;
}

}  // namespace pairblock
