#pragma once
// PairBlock: the leftmost occurrence of a needle in a text of known length,
// found a whole vector block of candidate positions at a time, in three
// widths (16-byte SSE2, 32-byte AVX2, 64-byte AVX-512BW blocks; the last
// also with AVX-512 VBMI, whose block loop takes the second probe's bytes
// from aligned lines), each in an exact and an ASCII case-folded form.
//
//   PairBlock_sse2(text, textLength, needle, needleLength)     and _avx2, _avx512, _avx512vbmi
//   PairBlockCi_sse2(text, textLength, needle, needleLength)   and _avx2, _avx512, _avx512vbmi
//   PairBlock(...), PairBlockCi(...)  the widest form this processor runs
//
//   text          textLength bytes, any address, any byte values (0 is an
//                 ordinary byte); may be null when textLength is 0.
//   needle        needleLength bytes, any address, any byte values; may be
//                 null when needleLength is 0.
//
// Result (as memmem): the address of the first byte of the leftmost
// occurrence, text itself for an empty needle, and null when the needle does
// not occur (a needle longer than the text never does). The exact forms take
// bytes as equal when their values are; the Ci forms also take A-Z as equal to
// a-z, and nothing else (bytes 0x80-0xFF, '@', '[', '`', '{' only match
// themselves).
//
// Reads: text[0, textLength) and needle[0, needleLength), nothing outside
// them, neither before nor after: the AVX-512 forms load their first and
// last blocks with a byte mask, which never touches the bytes it leaves
// out, and their prefetch hints name text bytes only; the others end with a
// block that overlaps the one before instead of reaching past the text, or
// go byte by byte. Writes and allocates nothing; keeps no state between
// calls.
//
// Each form's candidates are the positions whose first two bytes equal the
// needle's first two and whose byte at offset `third` equals the needle's
// byte there (for a one- or two-byte needle, its bytes alone). `third` is
// ChooseProbes' (ProbeChoice.h), the same for every form: the needle's last
// byte, unless that byte is weak (one of the first two, a UTF-8 lead byte,
// or a common byte), when it is the first byte not weak among the last 8,
// or else the rarest of them, or, where those are all the first two bytes'
// values, the last byte before them that is not (the odd byte of a run or a
// short period), which also gets a fourth probe, on the needle's last byte
// at its phase of that period. A candidate is then checked over the needle's other bytes:
// where the last byte is not probed, its last 8 bytes first. A named form
// must only be called where the processor runs it: PairBlockRuns says so.
//
// Bound, whatever the input: O(textLength + needleLength) byte compares.
// Choosing the probes reads at most the needle once, 16 bytes a step, and
// only for a needle whose last 8 bytes are all its first two bytes' values
// (otherwise at most 8 bytes). The blocks make three probe compares per
// position, four for a needle given the fourth probe; the candidates' checks compare at most 4 * textLength + 4096 +
// needleLength bytes, for past that budget (PairCheck.h) the rest of the
// text, from the candidate at hand on, is searched with Two-Way (TwoWay.h),
// which makes fewer than 2 * textLength + 5 * needleLength compares. So at
// most 10 * textLength + 7 * needleLength + 4096 compares in all, with no
// growth in the needle's length per text byte. The switch keeps the result
// exact: every position before it has been examined. The exact and the
// folded forms alike make these compares many bytes a step (8 at a time for
// an exact candidate's check; for a folded one's two words folded once per
// search where the bytes it checks are 8 to 16, else 16 then 8; for the
// folded Two-Way's windows one or two words for a stretch of up to 16
// bytes, else 16; and 16-byte or wider scans for Two-Way's critical byte, at
// the widest width the processor has whichever form is called), never more
// steps than compares; folding adds a few instructions per step, not per
// byte, so the folded forms' bound is the exact forms'.
#include <cstddef>

const char* PairBlock_sse2(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlock_avx2(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlock_avx512(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlock_avx512vbmi(const char* text, std::size_t textLength, const char* needle,
                                 std::size_t needleLength);
const char* PairBlockCi_sse2(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlockCi_avx2(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlockCi_avx512(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlockCi_avx512vbmi(const char* text, std::size_t textLength, const char* needle,
                                   std::size_t needleLength);

// The block widths, narrowest first.
enum class PairWidth { Sse2, Avx2, Avx512, Avx512Vbmi };

// Whether this processor, and the operating system's saved vector state,
// run the forms of a width: SSE2 always (every x86-64 has it); AVX2 with the
// AVX state enabled; AVX-512 with AVX-512F and BW and the AVX-512 state
// enabled; AVX-512 VBMI with those and VBMI.
bool PairBlockRuns(PairWidth width);

// The width PairBlock and PairBlockCi use: the widest that PairBlockRuns.
PairWidth PairBlockWidth();

// "sse2", "avx2", "avx512" or "avx512vbmi".
const char* PairWidthName(PairWidth width);

const char* PairBlock(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
const char* PairBlockCi(const char* text, std::size_t textLength, const char* needle, std::size_t needleLength);
