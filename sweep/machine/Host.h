#pragma once
// Where the sweep runs: the processor it is pinned to, the moves to another
// processor when its core stays shared, and the address-space layout, each
// recorded in the run's JSON context so that a file from a run where pinning
// or the re-exec failed says so.
//
// Context keys written:
//   "pinned to processor"     the processor number, or "none"
//   "address randomisation"   "off" (every run at the same addresses) or "on"
//   "processor moves"         how often the run moved (Processors::moves,
//                             written once the run is over: run/JsonFile.h)
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Runs the program again, once, without address-space randomisation, so
// that the stack, the heap and the libraries (and with them every buffer a
// contender allocates, and the stack a routine spills to) lie at the same
// addresses in every run: where they lie relative to the texts decides
// cache-set and store-forwarding conflicts, which must not make a case
// faster in one run than in the next. The program reads nothing but its own
// texts, so the randomisation protects nothing here. Where the personality
// cannot be changed, or the exec fails, the run goes on as it is.
void RunWithoutRandomisation(char** argv);

// Whether this process runs without address-space randomisation.
bool RandomisationOff();

// The processors the run may move to when its core stays shared (empty when
// it stays where it is), the one it is on, and how often it moved.
struct Processors {
  std::vector<int> usable;
  std::size_t current = 0;
  int64_t moves = 0;
};

// Pins the process to one processor, so that the operating system never
// moves a timed loop between cores and caches in the middle of a repetition
// (the run moves itself only when its core stays shared). `cpu` < 0 picks the
// highest-numbered processor the process may run on (under `taskset -c 0-9`,
// processor 9), and lets the run move among all of them, from the highest
// down; the processor must be one of those. Returns the processor, or -1
// when pinning failed (the run goes on unpinned).
int PinToProcessor(int cpu, Processors& cores);

// Moves the process to the next usable processor (none when fewer than two).
void MoveToNextProcessor(Processors& cores);

// The values of the context keys "pinned to processor" (`pinned` < 0: none)
// and "address randomisation".
std::string PinnedContext(int pinned);
std::string RandomisationContext();

}  // namespace host
