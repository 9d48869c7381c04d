// The processor's brand string (Processor.h).
#include "sweep/machine/Processor.h"

#include <cpuid.h>

#include <cstring>

std::string ProcessorName() {
  unsigned regs[12] = {};
  for (unsigned leaf = 0; leaf < 3; ++leaf)
    if (!__get_cpuid(0x80000002 + leaf, &regs[4 * leaf], &regs[4 * leaf + 1], &regs[4 * leaf + 2], &regs[4 * leaf + 3]))
      return "unnamed processor";
  // Three leaves of 16 bytes fill 48; the 49th stays zero and ends the string.
  char name[49] = {};
  std::memcpy(name, regs, 48);
  std::string s = name;
  s.erase(0, s.find_first_not_of(' '));
  // For an empty string, npos + 1 wraps to 0, a valid position.
  s.erase(s.find_last_not_of(' ') + 1);
  return s.empty() ? "unnamed processor" : s;
}
