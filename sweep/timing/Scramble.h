#pragma once
// Code that leaves the branch predictor holding nothing of the search timed
// before it.
//
// A search repeated back to back on one text teaches the predictor its way
// through that text: which candidates pass the first probes, where a verify
// fails. A user searches a text once per needle, so the sweep's one-off
// figure (OneOff.h) times each call right after this code. It runs
// ScrambleSites conditional branches, each at an address of its own and each
// taken or not by a pseudo-random bit, ScramblePasses times: every pass
// fills the predictor's global history with random outcomes, and each of
// the thousands of mispredictions claims entries in its history-indexed
// tables (indexed by a branch's address and the history before it, so a
// random history spreads a few hundred sites over every entry) for branches
// that are not the search's, so that what a search learned of its text is
// overwritten before the next call. Its data is a few registers and its code
// some 28 KiB: it leaves the text and the searcher's tables in the data
// caches where the search left them, but for that much of a cache shared
// with code.
//
// Its cost grows with its branches, about half of which it mispredicts: some
// tens of microseconds per call, outside every timed interval.
#include <cstdint>

namespace oneoff {

inline constexpr int ScrambleSites = 512;
inline constexpr int ScramblePasses = 32;

// Runs the branches above from `seed` (any value; a different one each call
// gives the predictor a different history to learn nothing from); returns a
// value derived from every outcome, so that no branch can be left out.
uint64_t Scramble(uint64_t seed);

}  // namespace oneoff
