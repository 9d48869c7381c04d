// The cache hierarchy from sysfs or sysconf, and the sizes derived from it
// (Caches.h).
#include "sweep/machine/Caches.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// A file that cannot be opened gives an empty string, which the callers treat as a missing value.
// Trailing white space is cut because ParseCacheSize compares the unit exactly.
std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// Uses a larger unit only when it divides evenly, so no digits are lost: 1572864 gives "1536 KiB",
// not a rounded MiB figure.
std::string Bytes(int64_t bytes) {
  if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " B";
}

// Rounds down, 48 to 32; any value below 2 gives 1.
int64_t PowerOfTwoAtMost(int64_t value) {
  int64_t power = 1;
  while (power * 2 <= value) power *= 2;
  return power;
}

// Rounds up, 48 to 64; a power of two stays as it is.
int64_t PowerOfTwoAtLeast(int64_t value) {
  int64_t power = 1;
  while (power < value) power *= 2;
  return power;
}

// lastLevel becomes the largest size of any level, whichever level holds it, and perCore the
// largest among the levels marked as a core's own.
void Summarise(Caches& caches) {
  std::sort(caches.levels.begin(), caches.levels.end(),
            [](const CacheLevel& a, const CacheLevel& b) { return a.level < b.level; });
  for (const CacheLevel& level : caches.levels) {
    caches.lastLevel = std::max(caches.lastLevel, level.size);
    if (level.perCore) caches.perCore = std::max(caches.perCore, level.size);
  }
  // When no level is marked as a core's own, the level 2 size stands in. Without a level 2,
  // perCore stays 0 and SizeClassOf skips its first test.
  if (caches.perCore == 0)
    for (const CacheLevel& level : caches.levels)
      if (level.level == 2) caches.perCore = level.size;
}

Caches FromSysconf() {
  Caches caches;
  const struct {
    int level;
    int name;
    const char* type;
  } levels[] = {{1, _SC_LEVEL1_DCACHE_SIZE, "Data"},
                {2, _SC_LEVEL2_CACHE_SIZE, "Unified"},
                {3, _SC_LEVEL3_CACHE_SIZE, "Unified"},
                {4, _SC_LEVEL4_CACHE_SIZE, "Unified"}};
  for (const auto& l : levels) {
    const long size = sysconf(l.name);
    // sysconf says nothing of sharing; the first two levels are a core's own
    // on every x86-64 processor.
    if (size > 0) caches.levels.push_back({l.level, l.type, size, "", l.level <= 2});
  }
  caches.source = caches.levels.empty() ? "none" : "sysconf";
  Summarise(caches);
  return caches;
}

}  // namespace

// "48K" gives 48 << 10 = 49152. Text without leading digits or with another unit gives -1, which
// ReadCaches drops along with sizes of 0.
int64_t ParseCacheSize(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  // Twelve digits fit in 64 bits, so stoll cannot throw.
  if (digits == 0 || digits > 12) return -1;
  const int64_t value = std::stoll(text.substr(0, digits));
  const std::string unit = text.substr(digits);
  if (unit.empty()) return value;
  if (unit == "K") return value << 10;
  if (unit == "M") return value << 20;
  if (unit == "G") return value << 30;
  return -1;
}

// "0-2,8" gives 0, 1, 2, 8. Malformed text gives an empty list, the same as empty text, so callers
// cannot tell the two apart.
std::vector<int> ParseCpuList(const std::string& text) {
  std::vector<int> cpus;
  std::size_t at = 0;
  const auto number = [&](int& out) {
    const std::size_t begin = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    // At most six digits keep stoi within an int and bound how many entries one range can add.
    if (at == begin || at - begin > 6) return false;
    out = std::stoi(text.substr(begin, at - begin));
    return true;
  };
  while (at < text.size()) {
    int first = 0, last = 0;
    if (!number(first)) return {};
    last = first;
    if (at < text.size() && text[at] == '-') {
      ++at;
      if (!number(last) || last < first) return {};
    }
    for (int cpu = first; cpu <= last; ++cpu) cpus.push_back(cpu);
    if (at < text.size()) {
      if (text[at] != ',') return {};
      ++at;
    }
  }
  return cpus;
}

Caches ReadCaches(const std::string& cpuFolder) {
  namespace fs = std::filesystem;
  const fs::path folder(cpuFolder);
  std::vector<int> core = ParseCpuList(ReadLine(folder / "topology" / "thread_siblings_list"));
  Caches caches;
  std::error_code error;
  for (int index = 0;; ++index) {
    const fs::path cache = folder / "cache" / ("index" + std::to_string(index));
    // The first missing index ends the scan. With the error_code overload, a folder that cannot be
    // examined also ends it instead of throwing.
    if (!fs::is_directory(cache, error)) break;
    CacheLevel level;
    level.type = ReadLine(cache / "type");
    if (level.type != "Data" && level.type != "Unified") continue;
    const std::string levelText = ReadLine(cache / "level");
    level.size = ParseCacheSize(ReadLine(cache / "size"));
    // Checked before stoi, which would throw on text that does not start with a number.
    if (levelText.empty() || !std::isdigit(static_cast<unsigned char>(levelText[0])) || level.size <= 0) continue;
    level.level = std::stoi(levelText);
    level.sharedWith = ReadLine(cache / "shared_cpu_list");
    const std::vector<int> sharers = ParseCpuList(level.sharedWith);
    // A core's own cache is shared, at most, with the other processors of
    // that core (its hardware threads); without the topology, with none.
    if (core.empty()) core = {0};
    // all_of is true for an empty list, so an unreadable sharing list is ruled out first. With
    // core {0, 8}, sharers "0,8" make the cache the core's own and "0-7" do not.
    level.perCore = !sharers.empty() && std::all_of(sharers.begin(), sharers.end(), [&](int cpu) {
      return std::find(core.begin(), core.end(), cpu) != core.end();
    });
    caches.levels.push_back(level);
  }
  if (caches.levels.empty()) return FromSysconf();
  caches.source = "sysfs";
  Summarise(caches);
  return caches;
}

// Gives, for example, "L1d 48 KiB per core, L3 32 MiB shared by processors 0-7 (sysfs)".
std::string DescribeCaches(const Caches& caches) {
  if (caches.levels.empty()) return "unknown (neither sysfs nor sysconf gives the caches)";
  std::string out;
  for (const CacheLevel& level : caches.levels) {
    if (!out.empty()) out += ", ";
    out += 'L';
    out += std::to_string(level.level);
    out += level.type == "Data" ? "d " : " ";
    out += Bytes(level.size);
    if (level.perCore)
      out += " per core";
    else if (!level.sharedWith.empty())
      out += " shared by processors " + level.sharedWith;
    else
      out += " shared";
  }
  return out + " (" + caches.source + ")";
}

// With 2 MiB per core and a 32 MiB last level, texts up to 1 MiB are CoreCache, up to 16 MiB
// SharedCache, and longer ones PastCaches. Unknown sizes of 0 skip their test.
SizeClass SizeClassOf(int64_t bytes, const Caches& caches) {
  if (caches.perCore > 0 && bytes <= caches.perCore / 2) return SizeClass::CoreCache;
  if (caches.lastLevel > 0 && bytes <= caches.lastLevel / 2) return SizeClass::SharedCache;
  return SizeClass::PastCaches;
}

const char* SizeClassName(SizeClass size) {
  switch (size) {
    case SizeClass::CoreCache:
      return "core";
    case SizeClass::SharedCache:
      return "shared";
    case SizeClass::PastCaches:
      return "memory";
  }
  return "?";
}

// The sizes strictly ascend, since each addition must exceed the last. A 32 MiB last level adds 16
// MiB and 128 MiB; with 512 MiB available, the latter drops to 64 MiB.
std::vector<int32_t> SweepSizes(const Caches& caches, int64_t availableMemory) {
  std::vector<int32_t> sizes = {256, 4096, 65536, 1048576};
  // 1 GiB is a power of two that fits in int32_t, so the casts below lose nothing.
  constexpr int64_t Largest = int64_t{1} << 30;
  if (caches.lastLevel > 0) {
    const int64_t shared = PowerOfTwoAtMost(caches.lastLevel / 2);
    if (shared > sizes.back() && shared <= Largest) sizes.push_back(static_cast<int32_t>(shared));
    int64_t past = std::min(PowerOfTwoAtLeast(4 * caches.lastLevel), Largest);
    // An availableMemory of 0 or less sets no bound.
    if (availableMemory > 0) past = std::min(past, PowerOfTwoAtMost(availableMemory / 8));
    if (past > sizes.back()) sizes.push_back(static_cast<int32_t>(past));
  }
  return sizes;
}
