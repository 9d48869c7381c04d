#pragma once
// The machine's data caches, read where the sweep runs, and what follows from
// them: whether a text of a given size sits in one core's own caches, in the
// cache the cores share, or past the caches, and the sizes the sweep's texts
// are made at.
//
// Read from sysfs (cpu0's cache/index*/{level,type,size,shared_cpu_list}, and
// topology/thread_siblings_list for the processors of cpu0's own core);
// where sysfs has no cache folder, from sysconf(_SC_LEVEL*_CACHE_SIZE).
#include <cstdint>
#include <string>
#include <vector>

struct CacheLevel {
  int level = 0;
  std::string type;        // Data or Unified (instruction caches are not kept)
  int64_t size = 0;        // bytes
  std::string sharedWith;  // shared_cpu_list as sysfs gives it, or "" from sysconf
  bool perCore = false;    // shared with no processor outside cpu0's core
};

struct Caches {
  std::vector<CacheLevel> levels;  // ascending level
  int64_t perCore = 0;             // the largest level of one core's own, or L2 when none is known as such
  int64_t lastLevel = 0;           // the largest level
  std::string source;              // "sysfs" or "sysconf", or "none" when neither told anything
};

// The caches of cpu0 under `cpuFolder` (a test gives a fake tree), falling
// back to sysconf when its cache folder is missing or empty.
Caches ReadCaches(const std::string& cpuFolder = "/sys/devices/system/cpu/cpu0");

// "L1d 48 KiB per core, L2 1 MiB per core, L3 32 MiB shared by 0-14 (sysfs)",
// for the run's context.
std::string DescribeCaches(const Caches& caches);

// Where a case's text lies once read: within one core's own caches, in the
// cache the cores share, or past the caches (streamed from memory). The
// class decides how a case's repetition is timed (timing/Repetition.h).
enum class SizeClass { CoreCache, SharedCache, PastCaches };

// The size class of a text of `bytes` searched again and again. A text
// counts as in a cache while it fills at most half of it: the rest holds the
// needle, the searcher's tables and the stack, and the cache's sets do not
// take any half of memory evenly.
SizeClass SizeClassOf(int64_t bytes, const Caches& caches);
const char* SizeClassName(SizeClass size);  // "core", "shared", "memory"

// The sweep's text sizes, ascending: 256 B, 4 KiB, 64 KiB and 1 MiB; half
// the last-level cache rounded down to a power of two, when that is past
// 1 MiB (in the shared cache); and the smallest power of two at least four
// times the last-level cache (past it), capped by an eighth of
// `availableMemory` (the sweep keeps several texts of that size) and by 1 GiB
// (texts are indexed by 32-bit lengths).
std::vector<int32_t> SweepSizes(const Caches& caches, int64_t availableMemory);

// "48K", "1024K", "32M", "4096" as sysfs writes sizes, in bytes; -1 when not
// a size.
int64_t ParseCacheSize(const std::string& text);

// The processors of a list such as "0-3,8,10-11"; empty when malformed.
std::vector<int> ParseCpuList(const std::string& text);
