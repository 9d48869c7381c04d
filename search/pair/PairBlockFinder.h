#pragma once
// PairBlockFinder: PairBlock built once for a needle, then searched in many
// texts. PairBlockFinderCi: the same with ASCII letters' case folded, as
// PairBlockCi.
//
//   PairBlockFinder finder(needle, needleLength);          the widest form this processor runs
//   PairBlockFinder finder(needle, needleLength, width);   the form of `width`; std::invalid_argument
//                                                          where PairBlockRuns(width) does not hold
//   finder.Find(text, textLength)                          as PairBlock(text, textLength, needle, needleLength)
//
//   needle        needleLength bytes, any address, any byte values; may be
//                 null when needleLength is 0. The finder copies them: the
//                 caller's bytes may change or go once it is built.
//   text          textLength bytes, any address, any byte values; may be
//                 null when textLength is 0.
//
// Result of Find (as PairBlock.h's, for the same needle and text): the
// address of the first byte of the leftmost occurrence, text itself for an
// empty needle, null when the needle does not occur. PairBlockFinder takes
// bytes as equal when their values are; PairBlockFinderCi also takes A-Z as
// equal to a-z, and nothing else. The same finder gives the same answer as
// PairBlock for every text, in any order of calls: Find keeps no state
// between calls and may be called from many threads at once.
//
// Built once: the copy of the needle, its probes (the needle bytes the block
// compares test, chosen as the one-shot forms choose them), its Two-Way
// factorisation (so that a search past the candidates' budget starts Two-Way
// without factoring the needle), and the form of its width. Construction
// allocates the copy of a needle longer than 32 bytes (std::bad_alloc when
// it cannot) and makes fewer than 5 * needleLength compares.
//
// Reads: Find reads text[0, textLength) and the finder's own state (the
// object and the copy), nothing outside them; writes and allocates nothing.
//
// Bound of Find, whatever the input: PairBlock.h's, less the factorisation:
// at most 10 * textLength + needleLength + 4096 byte compares.
//
// Copying a finder copies its needle; a finder moved from is one for the
// empty needle (its Find returns text); a move allocates nothing and cannot
// throw.
//
// Layout: a finder holds its prepared needle itself (the form to call, the
// needle's length, probes and factorisation: 128 bytes), and the copy of a
// needle of up to 32 bytes, so that a search for such a needle reads no
// memory but the text and the finder object, and a longer one's the copy
// too, the finder's one allocation.
#include <cstddef>

// Beside it in the source tree and where it is installed (as
// <searchbench/PairBlockFinder.h>), so named from here.
#include "PairBlock.h"


class PairBlockFinder {
 public:
  PairBlockFinder(const char* needle, std::size_t needleLength);
  PairBlockFinder(const char* needle, std::size_t needleLength, PairWidth width);
  PairBlockFinder(const PairBlockFinder& other);
  PairBlockFinder(PairBlockFinder&& other) noexcept;
  PairBlockFinder& operator=(const PairBlockFinder& other);
  PairBlockFinder& operator=(PairBlockFinder&& other) noexcept;
  ~PairBlockFinder();

  const char* Find(const char* text, std::size_t textLength) const;

  // The finder's copy of the needle (needleLength bytes; null for the empty
  // needle), its length, and the width of the form it calls.
  const char* Needle() const;
  std::size_t NeedleLength() const;
  PairWidth Width() const;
  bool Folds() const;

 protected:
  PairBlockFinder(const char* needle, std::size_t needleLength, PairWidth width, bool fold);

 private:
  // The prepared needle (PairBlockFinder.cpp's FinderState), which owns the
  // allocation of a long needle's copy.
  alignas(16) unsigned char state_[128];
};

class PairBlockFinderCi : public PairBlockFinder {
 public:
  PairBlockFinderCi(const char* needle, std::size_t needleLength);
  PairBlockFinderCi(const char* needle, std::size_t needleLength, PairWidth width);
};
