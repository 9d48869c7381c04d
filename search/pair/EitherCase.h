#pragma once
// The scan the folded Two-Way makes for its critical byte when that byte is
// a letter: the first byte of a range that is the letter in either case.
//
//   FindEitherCase(p, length, letter)          the widest form this processor runs
//   FindEitherCase_sse2, _avx2, _avx512        one width each (16, 32, 64 bytes a load)
//
//   p        length bytes, any address, any byte values.
//   letter   a lower-case ASCII letter, a-z.
//
// Result: the first k in [0, length) with p[k] | 0x20 == letter (p[k] is
// the letter or its upper case: no other byte has that value with bit 0x20
// set), or length for none. Reads p[0, length) only: the vector loads stop
// where a whole one no longer fits and the rest is one load that ends at the
// range's end (overlapping bytes already passed), or, for a range shorter
// than one load, the narrower widths' steps and then bytes; the AVX-512 form
// masks its last load instead. Writes nothing; one pass, each byte read at
// most twice, length / (4 * width) + 4 turns or fewer.
//
// The exact Two-Way scans with memchr, which the C library dispatches to the
// widest form the processor runs; FindEitherCase is dispatched alike (chosen
// on the first call and kept), whichever width the calling form's blocks
// have. A named width must only be called where PairBlockRuns says so (SSE2
// always: every x86-64 has it).
#include <cstddef>

namespace pairblock {

std::size_t FindEitherCase(const unsigned char* p, std::size_t length, unsigned char letter);
std::size_t FindEitherCase_sse2(const unsigned char* p, std::size_t length, unsigned char letter);
std::size_t FindEitherCase_avx2(const unsigned char* p, std::size_t length, unsigned char letter);
std::size_t FindEitherCase_avx512(const unsigned char* p, std::size_t length, unsigned char letter);

}  // namespace pairblock
