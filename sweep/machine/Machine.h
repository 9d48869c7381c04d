#pragma once
// What the sweep reads from the machine it runs on before registering a
// case: the data caches, the text sizes derived from them, where each size
// lives while it is searched, and the C library's search variants; all
// recorded in the run's context, which the console prints at its head.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sweep/machine/Caches.h"

namespace sweep {

struct Machine {
  Caches caches;
  std::vector<int32_t> sizes;  // the synthetic families' text sizes, ascending (SweepSizes)
};

// Read once, on first use.
const Machine& TheMachine();

// "256 core, 4096 core, ..., 134217728 memory": each size with its class,
// for the run's context.
std::string DescribeSizes(const std::vector<int32_t>& sizes);

// The caches, the size rule and the C library's strstr and strcasestr
// variants, as the run's context keys and their values, in the order they
// are recorded.
std::vector<std::pair<std::string, std::string>> MachineContext();

}  // namespace sweep
