// The memory the kernel reports as available (Memory.h).
#include "sweep/machine/Memory.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int64_t AvailableMemory() {
  // Line by line: some lines of /proc/meminfo have no unit.
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line))
    if (line.rfind("MemAvailable:", 0) == 0) return std::atoll(line.c_str() + 13) * 1024;
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : -1;
}
