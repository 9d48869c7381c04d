#pragma once
// The AVX-512 forms of PairBlock, shared by PairBlock_avx512.cpp (AVX-512F
// and BW) and PairBlock_avx512vbmi.cpp (the same, and AVX-512 VBMI for the
// block loop): Search<kFold, kVbmi>, and Find<kFold, kVbmi> for a needle
// prepared once (PreparedNeedle.h).
//
// Each probe (PairCheck.h) loads the 64 text bytes that start at its offset
// in the needle (0, 1 and the one ChooseProbes picks, and a fourth where it
// picks one: ProbeChoice.h) from
// the block's first position
// and XORs them with its value (the folded forms OR in the probe's mask
// first); the probes' differences are ORed, so a byte of the result is 0
// exactly where every probe matches. vpternlog does each probe's XOR and OR
// (or OR and XOR) in one instruction with the load folded in: three vector
// instructions per block (five when folding), on any vector port. A compare
// into a mask register per probe would cost as many, but such compares
// issue on fewer ports than bitwise logic on common AVX-512 processors; the
// hot loop makes one such test for four blocks at once, on the bytewise
// minimum of their differences.
//
// The first positions, up to the text's first 64-byte boundary, are one
// block whose loads are masked to them, so that the loop's first probe loads
// whole aligned lines. The loop takes four blocks per turn while the text
// goes on for at least kAhead bytes beyond them, asking for the lines that
// far ahead (prefetch hints, which read nothing and cannot fault, and only
// ever name text bytes); then four blocks, then single blocks, while a
// block's last probe stays inside the text. The rest (fewer than 64
// positions, all of a short text) is one block masked like the first. A
// masked-off byte is neither read nor able to fault, and loads as 0, which
// the compare's mask then leaves out.
//
// With VBMI the loop takes eight blocks per turn (VbmiTurns): the first
// probe loads whole aligned lines, the second probe's bytes are taken from
// two neighbouring lines with vpermt2b, and only the last probe's load may
// split two lines, so that the load ports and the vector ports share the
// work.
//
// Every function here carries a target attribute and internal linkage, so it
// is compiled for AVX-512 in the file that includes it and nowhere else.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "search/pair/PairCheck.h"

#define PAIRBLOCK_AVX512 __attribute__((target("avx512f,avx512bw")))
#define PAIRBLOCK_AVX512VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

using pairblock::Byte;
constexpr std::size_t kWidth = 64;
// How far ahead of the blocks the loop asks for the text's lines.
constexpr std::size_t kAhead = 2048;

// Sized for three probes, or four where a needle has a fourth: the
// three-probe searches keep the frame they have without one.
template <int kN>
struct ProbesOf {
  __m512i value[kN];
  __m512i orMask[kN];
  std::size_t offset[kN];
};
template <int kProbes>
using Probes = ProbesOf<(kProbes > 3 ? 4 : 3)>;

// The probe whose offset the VBMI turns are given: the third, or the last
// of fewer; a fourth's offset is worked out from it (FourthProbe).
template <int kProbes>
inline constexpr int kLined = kProbes >= 3 ? 2 : kProbes - 1;

// The block compares of a needle's probes (PairCheck.h), at offsets 0, 1,
// lastOffset and fourthOffset (ChooseProbes puts the first two on offsets 0
// and 1, so that they are constants here and only the others take a
// register; the fourth is read only with four probes).
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline Probes<kProbes> MakeProbes(const Byte* needle, std::size_t lastOffset,
                                                                          std::size_t fourthOffset = 0) {
  Probes<kProbes> p;
  const std::size_t offsets[3] = {0, 1, lastOffset};
  for (int k = 0; k < kProbes; ++k) {
    const std::size_t offset = k < 3 ? offsets[k] : fourthOffset;
    const pairblock::Probe probe = pairblock::MakeProbe<kFold>(needle[offset]);
    p.value[k] = _mm512_set1_epi8(static_cast<char>(probe.value));
    p.orMask[k] = _mm512_set1_epi8(static_cast<char>(probe.orMask));
    p.offset[k] = offset;
  }
  return p;
}

[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __m512i Text(const Byte* at) { return _mm512_loadu_si512(at); }

template <bool kFold>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __m512i SomeBytes(const Byte* at, __mmask64 keep, __m512i orMask) {
  const __m512i b = _mm512_maskz_loadu_epi8(keep, at);
  return kFold ? _mm512_or_si512(b, orMask) : b;
}

// The 64 positions from `at` as one byte each: 0 where every probe matches.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __m512i Differences(const Byte* at, const Probes<kProbes>& p) {
  // The text is vpternlog's last operand, the one that may come from
  // memory; the truth tables are made from the operands' own (a = 0xF0,
  // b = 0xCC, c = 0xAA).
  constexpr int kOrXor = (0xAA | 0xCC) ^ 0xF0;  // (c | b) ^ a: a value, b orMask, c text
  constexpr int kXorOr = 0xF0 | (0xCC ^ 0xAA);  // a | (b ^ c): a so far, b value, c text
  __m512i d = kFold ? _mm512_ternarylogic_epi32(p.value[0], p.orMask[0], Text(at), kOrXor)
                    : _mm512_xor_si512(Text(at), p.value[0]);
  for (int k = 1; k < kProbes; ++k) {
    const Byte* where = at + p.offset[k];
    if (kFold)
      d = _mm512_or_si512(d, _mm512_ternarylogic_epi32(p.value[k], p.orMask[k], Text(where), kOrXor));
    else
      d = _mm512_ternarylogic_epi32(d, p.value[k], Text(where), kXorOr);
  }
  return d;
}

// The candidates among the 64 positions from `at`.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __mmask64 Block(const Byte* at, const Probes<kProbes>& p) {
  const __m512i d = Differences<kFold, kProbes>(at, p);
  return _mm512_testn_epi8_mask(d, d);
}

// The same for the positions of `keep` only, reading no byte beyond them.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline __mmask64 PartBlock(const Byte* at, __mmask64 keep, const Probes<kProbes>& p) {
  __mmask64 m = _mm512_mask_cmpeq_epi8_mask(keep, SomeBytes<kFold>(at, keep, p.orMask[0]), p.value[0]);
  if (kProbes >= 2) m = _mm512_mask_cmpeq_epi8_mask(m, SomeBytes<kFold>(at + 1, keep, p.orMask[1]), p.value[1]);
  if (kProbes >= 3)
    m = _mm512_mask_cmpeq_epi8_mask(m, SomeBytes<kFold>(at + p.offset[2], keep, p.orMask[2]), p.value[2]);
  if (kProbes >= 4)
    m = _mm512_mask_cmpeq_epi8_mask(m, SomeBytes<kFold>(at + p.offset[3], keep, p.orMask[3]), p.value[3]);
  return m;
}

// The first confirmed candidate of the 256 positions from `at`, or null.
template <bool kFold, int kProbes>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline const char* FourBlocks(const Byte* at, const Probes<kProbes>& p,
                                                                      pairblock::Verifier<kFold>& verifier) {
  const __m512i d0 = Differences<kFold, kProbes>(at, p);
  const __m512i d1 = Differences<kFold, kProbes>(at + kWidth, p);
  const __m512i d2 = Differences<kFold, kProbes>(at + 2 * kWidth, p);
  const __m512i d3 = Differences<kFold, kProbes>(at + 3 * kWidth, p);
  const __m512i least = _mm512_min_epu8(_mm512_min_epu8(d0, d1), _mm512_min_epu8(d2, d3));
  if (__builtin_expect(_mm512_testn_epi8_mask(least, least) == 0, 1)) return nullptr;
  if (const char* found = verifier.template Confirm<kProbes>(at, _mm512_testn_epi8_mask(d0, d0))) return found;
  if (const char* found = verifier.template Confirm<kProbes>(at + kWidth, _mm512_testn_epi8_mask(d1, d1))) return found;
  if (const char* found = verifier.template Confirm<kProbes>(at + 2 * kWidth, _mm512_testn_epi8_mask(d2, d2)))
    return found;
  return verifier.template Confirm<kProbes>(at + 3 * kWidth, _mm512_testn_epi8_mask(d3, d3));
}

// The lines a VBMI turn examines: the positions of eight blocks, tested for
// any candidate at once (fewer pay the test and the loop's step more often,
// more run out of vector registers), then by four where there is one.
constexpr std::size_t kTurnLines = 8;


// How far the VBMI turns read beyond a turn's first position: its lines and
// the line after them. Its last probe's loads end within that span's text:
// a turn that starts at i reads text[i + 7 * 64 + lastOffset + 63] at most,
// and where i + 9 * 64 <= positions that is before the text's end, since
// lastOffset < needleLength.
constexpr std::size_t kVbmiReach = (kTurnLines + 1) * kWidth;

// The first confirmed candidate of four of a VBMI turn's blocks from `at`,
// given each block's candidates: what a turn does where its test finds any
// among them. Out of line and calling nothing, so that the turns keep their
// vectors and their loop state in registers across the call, and their
// verifier in memory.
template <bool kFold, int kProbes>
[[gnu::noinline]] PAIRBLOCK_AVX512 const char* ConfirmFour(pairblock::Verifier<kFold>& verifier, const Byte* at,
                                                           uint64_t m0, uint64_t m1, uint64_t m2, uint64_t m3) {
  if (const char* found = verifier.template Confirm<kProbes>(at, m0)) return found;
  if (const char* found = verifier.template Confirm<kProbes>(at + kWidth, m1)) return found;
  if (const char* found = verifier.template Confirm<kProbes>(at + 2 * kWidth, m2)) return found;
  return verifier.template Confirm<kProbes>(at + 3 * kWidth, m3);
}

// One VBMI turn: the kTurnLines blocks from `from` (at a 64-byte boundary),
// `line` holding the first of their lines and left holding the line after
// them, the next turn's first. Each block's first probe is a whole aligned
// line, the second probe's bytes are taken from it and the next line with
// one vpermt2b, and the last probe's are one load (which splits two lines
// unless its offset is a multiple of 64), as is a fourth probe's (a run or
// period needle's only), whose offset is below the needle's length too. So a block costs one aligned load,
// one load that splits two lines and five vector operations (with the
// test's share), where taking both probes' bytes by vpermt2b costs six and
// loading both costs five load slots: the load ports and the vector ports
// are then about equally busy. kPrefetch: the turn also asks for its lines
// `ahead` bytes on (prefetch hints, which read nothing and cannot fault),
// which beyond the caches has them in the nearest one before the loads
// that split two lines wait on them. Returns the first confirmed candidate,
// or null, or the text's end at the switch to Two-Way.
template <bool kFold, int kProbes, bool kPrefetch>
[[gnu::always_inline]] PAIRBLOCK_AVX512VBMI inline const char* Turn(pairblock::Verifier<kFold>& verifier,
                                                                    const Byte* from, __m512i& line,
                                                                    const Probes<kProbes>& p,
                                                                    __m512i next, std::size_t ahead) {
  constexpr int kOrXor = (0xAA | 0xCC) ^ 0xF0;  // (c | b) ^ a: a value, b orMask, c text
  constexpr int kXorOr = 0xF0 | (0xCC ^ 0xAA);  // a | (b ^ c): a so far, b value, c text
  __m512i x[kTurnLines + 1], d[kTurnLines];
  x[0] = line;
  if constexpr (kPrefetch)
#pragma GCC unroll 16
    for (std::size_t j = 0; j < kTurnLines; ++j)
      _mm_prefetch(reinterpret_cast<const char*>(from + ahead + j * kWidth), _MM_HINT_T0);
  // Each line is loaded once and kept in a register: the empty asm keeps the
  // compiler from folding the line's load again into each instruction that
  // reads it, which would cost a load slot each time.
#pragma GCC unroll 16
  for (std::size_t j = 1; j <= kTurnLines; ++j) {
    x[j] = _mm512_load_si512(from + j * kWidth);
    asm("" : "+v"(x[j]));
  }
#pragma GCC unroll 16
  for (std::size_t j = 0; j < kTurnLines; ++j) {
    const __m512i second = _mm512_permutex2var_epi8(x[j], next, x[j + 1]);
    if constexpr (kFold) {
      d[j] = _mm512_ternarylogic_epi32(p.value[0], p.orMask[0], x[j], kOrXor);
      d[j] = _mm512_or_si512(d[j], _mm512_ternarylogic_epi32(p.value[1], p.orMask[1], second, kOrXor));
      if constexpr (kProbes >= 3)
        d[j] = _mm512_or_si512(d[j], _mm512_ternarylogic_epi32(p.value[2], p.orMask[2],
                                                               Text(from + j * kWidth + p.offset[2]), kOrXor));
      if constexpr (kProbes >= 4)
        d[j] = _mm512_or_si512(d[j], _mm512_ternarylogic_epi32(p.value[3], p.orMask[3],
                                                               Text(from + j * kWidth + p.offset[3]), kOrXor));
    } else {
      d[j] = _mm512_ternarylogic_epi32(_mm512_xor_si512(x[j], p.value[0]), p.value[1], second, kXorOr);
      if constexpr (kProbes >= 3)
        d[j] = _mm512_ternarylogic_epi32(d[j], p.value[2], Text(from + j * kWidth + p.offset[2]), kXorOr);
      if constexpr (kProbes >= 4)
        d[j] = _mm512_ternarylogic_epi32(d[j], p.value[3], Text(from + j * kWidth + p.offset[3]), kXorOr);
    }
  }
  line = x[kTurnLines];
  // The bytewise minimum of the blocks' differences, as a tree: 0 in a
  // byte where any block has a candidate.
  __m512i least[kTurnLines];
#pragma GCC unroll 16
  for (std::size_t j = 0; j < kTurnLines; ++j) least[j] = d[j];
#pragma GCC unroll 16
  for (std::size_t width = kTurnLines / 2; width >= 1; width /= 2)
#pragma GCC unroll 16
    for (std::size_t j = 0; j < width; ++j) least[j] = _mm512_min_epu8(least[2 * j], least[2 * j + 1]);
  if (__builtin_expect(_mm512_testn_epi8_mask(least[0], least[0]) == 0, 1)) return nullptr;
  // A turn with any confirms the four blocks of each half whose minimum
  // holds one, and skips the other half.
  const __m512i low = _mm512_min_epu8(_mm512_min_epu8(d[0], d[1]), _mm512_min_epu8(d[2], d[3]));
  if (_mm512_testn_epi8_mask(low, low) != 0)
    if (const char* found = ConfirmFour<kFold, kProbes>(
            verifier, from, _mm512_testn_epi8_mask(d[0], d[0]), _mm512_testn_epi8_mask(d[1], d[1]),
            _mm512_testn_epi8_mask(d[2], d[2]), _mm512_testn_epi8_mask(d[3], d[3])))
      return found;
  const __m512i high = _mm512_min_epu8(_mm512_min_epu8(d[4], d[5]), _mm512_min_epu8(d[6], d[7]));
  if (_mm512_testn_epi8_mask(high, high) != 0)
    return ConfirmFour<kFold, kProbes>(verifier, from + 4 * kWidth, _mm512_testn_epi8_mask(d[4], d[4]),
                                       _mm512_testn_epi8_mask(d[5], d[5]), _mm512_testn_epi8_mask(d[6], d[6]),
                                       _mm512_testn_epi8_mask(d[7], d[7]));
  return nullptr;
}

// The turns of a text with AVX-512 VBMI from position i (at a 64-byte
// boundary) on, while the text goes on for kVbmiReach bytes from the turn's
// first position: with prefetch hints while the lines they name are text
// too, then without. Advances i past the turns it made; returns the first
// confirmed candidate, or null, or the text's end at the switch to Two-Way,
// which the caller makes (verifier.Finish). Its verifier is the caller's
// copy, kept in memory and used only where a turn finds candidates; it makes
// its probes again from the needle's bytes and the last probe's offset (not
// the choice: ChooseProbes runs once per call; a fourth probe's offset from
// the needle's first bytes, FourthProbe), so that the caller's stay in
// registers.
template <bool kFold, int kProbes>
[[gnu::noinline]] PAIRBLOCK_AVX512VBMI const char* VbmiTurns(pairblock::Verifier<kFold>& verifier, const Byte* text, std::size_t& at,
                                           std::size_t positions, const Byte* needle, std::size_t lastOffset) {
  const std::size_t fourth =
      kProbes >= 4 ? pairblock::FourthProbe(needle, verifier.NeedleLength(), lastOffset, kFold) : 0;
  const Probes<kProbes> p = MakeProbes<kFold, kProbes>(needle, lastOffset, fourth);
  alignas(64) Byte nextIndex[kWidth];
  for (std::size_t b = 0; b < kWidth; ++b) nextIndex[b] = static_cast<Byte>(b + 1);  // 64 picks the next line's first
  const __m512i next = _mm512_load_si512(nextIndex);
  std::size_t i = at;
  __m512i line = _mm512_load_si512(text + i);
  // How far ahead the hints name lines: a 32nd of the text, from kAhead to
  // four times that, so that a text the nearer caches hold is not pushed
  // out by lines far ahead and one beyond them is asked for early enough.
  // A turn's hints name text[i + ahead, i + ahead + kTurnLines * 64).
  const std::size_t ahead = std::min(std::max(positions / 32 / kWidth * kWidth, kAhead), 4 * kAhead);
  for (; i + ahead + kVbmiReach <= positions; i += kTurnLines * kWidth)
    if (const char* found = Turn<kFold, kProbes, true>(verifier, text + i, line, p, next, ahead)) {
      at = i;
      return found;
    }
  for (; i + kVbmiReach <= positions; i += kTurnLines * kWidth)
    if (const char* found = Turn<kFold, kProbes, false>(verifier, text + i, line, p, next, 0)) {
      at = i;
      return found;
    }
  at = i;
  return nullptr;
}

template <bool kFold, int kProbes, bool kVbmi>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline const char* Scan(const Byte* text, std::size_t textLength,
                                                                const pairblock::Needle& needle) {
  const std::size_t fourth =
      kProbes >= 4 ? pairblock::FourthProbe(needle.bytes, needle.length, needle.probes.offset[2], kFold) : 0;
  const Probes<kProbes> p = MakeProbes<kFold, kProbes>(needle.bytes, needle.probes.offset[kLined<kProbes>], fourth);
  // Positions 0 to positions - 1 can hold the needle; a block from i reads
  // up to text[i + 63 + needleLength - 1].
  const std::size_t positions = textLength - needle.length + 1;
  pairblock::Verifier<kFold> verifier(text, textLength, needle);
  // Up to the text's first 64-byte boundary with masked loads, so that the
  // first probe's loads in the loop are aligned and never split a line.
  std::size_t i = (kWidth - reinterpret_cast<uintptr_t>(text) % kWidth) % kWidth;
  if (i > positions) i = positions;
  if (i != 0) {
    const __mmask64 head = (uint64_t{1} << i) - 1;
    if (const char* found = verifier.template Confirm<kProbes>(text, PartBlock<kFold, kProbes>(text, head, p)))
      return verifier.template Finish<kProbes>(found);
  }
  // The VBMI turns only where the text holds one past its first two blocks
  // (a short text makes no call), with a copy of the verifier, which they
  // keep in memory. The first two blocks are taken here one at a time, so
  // that a needle found in the text's first bytes pays neither the call nor
  // a whole turn.
  if (kVbmi && kProbes >= 2 && i + 2 * kWidth + kVbmiReach <= positions) {
    for (int block = 0; block < 2; ++block, i += kWidth)
      if (const char* found = verifier.template Confirm<kProbes>(text + i, Block<kFold, kProbes>(text + i, p)))
        return verifier.template Finish<kProbes>(found);
    pairblock::Verifier<kFold> turns = verifier;
    std::size_t turnsEnd = i;
    if (const char* found = VbmiTurns<kFold, kProbes>(turns, text, turnsEnd, positions, needle.bytes,
                                                      needle.probes.offset[kLined<kProbes>]))
      return turns.template Finish<kProbes>(found);
    i = turnsEnd;
    verifier = turns;
  }
  // While the text goes on for kAhead more bytes, each turn also asks for
  // the four lines kAhead bytes on (a hint: it reads nothing and cannot
  // fault, and never names a byte outside the text).
  for (; i + kAhead + 4 * kWidth <= positions; i += 4 * kWidth) {
    for (std::size_t line = 0; line < 4; ++line)
      _mm_prefetch(reinterpret_cast<const char*>(text + i + kAhead + line * kWidth), _MM_HINT_T0);
    if (const char* found = FourBlocks<kFold, kProbes>(text + i, p, verifier))
      return verifier.template Finish<kProbes>(found);
  }
  for (; i + 4 * kWidth <= positions; i += 4 * kWidth)
    if (const char* found = FourBlocks<kFold, kProbes>(text + i, p, verifier))
      return verifier.template Finish<kProbes>(found);
  for (; i + kWidth <= positions; i += kWidth)
    if (const char* found = verifier.template Confirm<kProbes>(text + i, Block<kFold, kProbes>(text + i, p)))
      return verifier.template Finish<kProbes>(found);
  if (i == positions) return nullptr;
  const __mmask64 keep = (uint64_t{1} << (positions - i)) - 1;  // fewer than 64 positions are left
  if (const char* found = verifier.template Confirm<kProbes>(text + i, PartBlock<kFold, kProbes>(text + i, keep, p)))
    return verifier.template Finish<kProbes>(found);
  return nullptr;
}

// A prepared needle's search with kProbes probes, one function per count
// (as the one-shot search has), so that the short paths do not pay for the
// frame of the long ones.
template <bool kFold, bool kVbmi, int kProbes>
[[gnu::noinline]] PAIRBLOCK_AVX512 const char* Prepared(const Byte* text, std::size_t textLength,
                                                        const pairblock::Needle& needle) {
  return Scan<kFold, kProbes, kVbmi>(text, textLength, needle);
}

// A prepared needle's search: FindNeedle's body (PreparedNeedle.h), the
// probes and bytes read from `needle` in memory.
template <bool kFold, bool kVbmi>
[[gnu::always_inline]] PAIRBLOCK_AVX512 inline const char* Find(const char* text, std::size_t textLength,
                                                                const pairblock::Needle& needle) {
  if (needle.length > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  switch (needle.probeCount) {
    case 1:
      return Prepared<kFold, kVbmi, 1>(t, textLength, needle);
    case 2:
      return Prepared<kFold, kVbmi, 2>(t, textLength, needle);
    case 3:
      return Prepared<kFold, kVbmi, 3>(t, textLength, needle);
    default:
      return Prepared<kFold, kVbmi, 4>(t, textLength, needle);
  }
}

// The one-shot search of a needle that may get a fourth probe (a run or
// period needle's: ProbeChoice.h), out of line, so that the entry of every
// other needle only pays for the test of its last byte.
template <bool kFold, bool kVbmi>
[[gnu::noinline]] PAIRBLOCK_AVX512 const char* MaybeFourProbes(const Byte* text, std::size_t textLength,
                                                               const Byte* needle, std::size_t needleLength) {
  const pairblock::Needle prepared = pairblock::PrepareNeedle<3>(needle, needleLength, kFold);
  if (prepared.probeCount == 4) return Scan<kFold, 4, kVbmi>(text, textLength, prepared);
  return Scan<kFold, 3, kVbmi>(text, textLength, prepared);
}

// A one-shot search with kProbes probes: the needle made here, so that it
// stays in registers, and the block loop inlined, one function per count as
// the search of a prepared needle has one loop per count.
template <bool kFold, bool kVbmi, int kProbes>
PAIRBLOCK_AVX512 inline const char* OneShot(const Byte* text, std::size_t textLength, const Byte* needle,
                                            std::size_t needleLength) {
  return Scan<kFold, kProbes, kVbmi>(text, textLength,
                                     pairblock::PrepareNeedle<kProbes, false>(needle, needleLength, kFold));
}

template <bool kFold, bool kVbmi>
PAIRBLOCK_AVX512 const char* Search(const char* text, std::size_t textLength, const char* needle,
                                    std::size_t needleLength) {
  if (needleLength == 0) return text;
  if (needleLength > textLength) return nullptr;
  const auto* t = reinterpret_cast<const Byte*>(text);
  const auto* n = reinterpret_cast<const Byte*>(needle);
  switch (pairblock::ProbeCount(needleLength)) {
    case 1:
      return OneShot<kFold, kVbmi, 1>(t, textLength, n, needleLength);
    case 2:
      return OneShot<kFold, kVbmi, 2>(t, textLength, n, needleLength);
    default:
      if (__builtin_expect(pairblock::MayHaveFourthProbe(n, needleLength, kFold), 0))
        return MaybeFourProbes<kFold, kVbmi>(t, textLength, n, needleLength);
      return OneShot<kFold, kVbmi, 3>(t, textLength, n, needleLength);
  }
}

}  // namespace
