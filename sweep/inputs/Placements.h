#pragma once
// Copies of a text at other places in memory, so that a case is timed on
// more than one set of physical pages.
//
// Where a text's pages fall decides how it fills a physically indexed cache:
// a text the size of a core's cache, in pages the system hands out in no
// fixed order, leaves some of the cache's sets over-full and others unused,
// and a fast scan of it slows by a few percent in one allocation and not in
// the next. That is a state of the run, not noise: every repetition on the
// same pages sees it, so no statistic of one run removes it, and two runs
// disagree by it. Timing each repetition on another copy makes the case's
// lowest repetition the best of several placements, which another run
// reaches as well.
//
// Each copy starts on a page boundary, like the text itself (Inputs.h), so a
// text lies at the same place within its pages in every copy, and holds the
// text's `length` bytes and the byte past them (its terminator).
#include <cstdint>
#include <vector>

// The places a case's text is timed at, a repetition at each in turn: as
// many as a default run has repetitions.
inline constexpr int TextPlacements = 5;

// `count` places of the text of `length` bytes at `text` (at least one): the
// text itself first, then copies made on the first call for this text and
// count and kept to the end of the run (their addresses never change).
// `text[length]` must be readable. Throws std::bad_alloc when a copy's
// storage cannot be had.
std::vector<const char*> Placements(const char* text, int32_t length, int count);
