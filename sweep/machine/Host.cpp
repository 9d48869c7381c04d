// Pinning, moves and the re-exec without address randomisation (Host.h).
#include "sweep/machine/Host.h"

#include <sched.h>
#include <sys/personality.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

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

bool RecordMoves(const std::string& path, int64_t moves) {
  std::string json;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    json = all.str();
  }
  // The context object opens the file; its first key follows on a line of
  // its own, indented as Google Benchmark indents it.
  constexpr std::string_view Opening = "\"context\": {\n";
  const std::size_t at = json.find(Opening);
  if (at == std::string::npos) return false;
  const std::size_t lineStart = json.rfind('\n', at);
  const std::size_t indent = at - (lineStart == std::string::npos ? 0 : lineStart + 1);
  const std::string line =
      std::string(2 * indent, ' ') + "\"processor moves\": \"" + std::to_string(moves) + "\",\n";
  json.insert(at + Opening.size(), line);
  const std::string temporary = path + ".moves";
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    written = static_cast<bool>(out << json) && static_cast<bool>(out.flush());
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace host
