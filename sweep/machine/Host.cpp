// Pinning, moves and the re-exec without address randomisation (Host.h).
#include "sweep/machine/Host.h"

#include <sched.h>
#include <sys/personality.h>
#include <unistd.h>

namespace host {

void RunWithoutRandomisation(char** argv) {
  const int current = personality(0xffffffff);
  if (current == -1 || (current & ADDR_NO_RANDOMIZE) != 0) return;
  if (personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) return;
  execv("/proc/self/exe", argv);
  // Still here: the exec failed, and this process keeps its randomised layout.
}

bool RandomisationOff() {
  const int current = personality(0xffffffff);
  return current != -1 && (current & ADDR_NO_RANDOMIZE) != 0;
}

int PinToProcessor(int cpu, Processors& cores) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  const bool chosen = cpu < 0;
  if (chosen)
    for (int i = 0; i < CPU_SETSIZE; ++i)
      if (CPU_ISSET(i, &allowed)) cpu = i;
  if (cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed)) return -1;
  // From the highest-numbered processor down: the run starts on the first.
  if (chosen)
    for (int i = CPU_SETSIZE - 1; i >= 0; --i)
      if (CPU_ISSET(i, &allowed)) cores.usable.push_back(i);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

void MoveToNextProcessor(Processors& cores) {
  if (cores.usable.size() < 2) return;
  cores.current = (cores.current + 1) % cores.usable.size();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cores.usable[cores.current], &one);
  if (sched_setaffinity(0, sizeof one, &one) == 0) ++cores.moves;
}

std::string PinnedContext(int pinned) { return pinned < 0 ? "none" : std::to_string(pinned); }

std::string RandomisationContext() { return RandomisationOff() ? "off" : "on"; }

}  // namespace host
