// The cache hierarchy read from fake sysfs trees, the size classification at
// its boundaries and the sweep's sizes derived from it.
#include "sweep/machine/Caches.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testsupport/TempFolder.h"

namespace {

// One cache index of a fake cpu0 folder.
void AddCache(const TempFolder& folder, int index, const std::string& level, const std::string& type,
              const std::string& size, const std::string& shared) {
  const std::string base = "cpu0/cache/index" + std::to_string(index) + "/";
  folder.Write(base + "level", level + "\n");
  folder.Write(base + "type", type + "\n");
  folder.Write(base + "size", size + "\n");
  folder.Write(base + "shared_cpu_list", shared + "\n");
}

TEST(ReadCaches, TakesDataCachesAndTellsPerCoreFromShared) {
  TempFolder folder;
  folder.Write("cpu0/topology/thread_siblings_list", "0,8\n");
  AddCache(folder, 0, "1", "Data", "32K", "0,8");
  AddCache(folder, 1, "1", "Instruction", "32K", "0,8");
  AddCache(folder, 2, "2", "Unified", "2048K", "0,8");
  AddCache(folder, 3, "3", "Unified", "64M", "0-15");
  const Caches caches = ReadCaches(folder.Path() + "/cpu0");
  EXPECT_EQ(caches.source, "sysfs");
  ASSERT_EQ(caches.levels.size(), 3u);  // the instruction cache is not kept
  EXPECT_EQ(caches.perCore, 2048 * 1024);
  EXPECT_EQ(caches.lastLevel, 64 << 20);
  EXPECT_EQ(DescribeCaches(caches),
            "L1d 32 KiB per core, L2 2 MiB per core, L3 64 MiB shared by processors 0-15 (sysfs)");
}

TEST(ReadCaches, AnL2SharedByCoresIsNotPerCore) {
  TempFolder folder;
  folder.Write("cpu0/topology/thread_siblings_list", "0\n");
  AddCache(folder, 0, "1", "Data", "48K", "0");
  AddCache(folder, 1, "2", "Unified", "4096K", "0-3");  // a cluster of four cores
  const Caches caches = ReadCaches(folder.Path() + "/cpu0");
  EXPECT_EQ(caches.perCore, 48 * 1024);
  EXPECT_EQ(caches.lastLevel, 4 << 20);
}

TEST(ReadCaches, WithoutTopologyOnlyCpu0IsItsCore) {
  // No topology folder: a cache shared with cpu0 alone is the core's own,
  // one shared with any other processor is not. The folders are read in
  // index order and kept by level.
  TempFolder folder;
  AddCache(folder, 0, "3", "Unified", "16M", "0-7");
  AddCache(folder, 1, "1", "Data", "48K", "0");
  AddCache(folder, 2, "2", "Unified", "1024K", "0-1");
  const Caches caches = ReadCaches(folder.Path() + "/cpu0");
  EXPECT_EQ(caches.perCore, 48 * 1024);
  EXPECT_EQ(caches.lastLevel, 16 << 20);
  EXPECT_EQ(DescribeCaches(caches),
            "L1d 48 KiB per core, L2 1 MiB shared by processors 0-1, L3 16 MiB shared by processors 0-7 (sysfs)");
  // Without topology and with no level of cpu0's alone, L2 stands for the
  // core's own.
  TempFolder shared;
  AddCache(shared, 0, "1", "Data", "32K", "0-1");
  AddCache(shared, 1, "2", "Unified", "512K", "0-1");
  AddCache(shared, 2, "3", "Unified", "8M", "0-3");
  const Caches fallback = ReadCaches(shared.Path() + "/cpu0");
  EXPECT_EQ(fallback.perCore, 512 * 1024);
  EXPECT_EQ(fallback.lastLevel, 8 << 20);
}

TEST(ReadCaches, ACacheWithoutItsSharingListIsNotTakenAsTheCores) {
  TempFolder folder;
  folder.Write("cpu0/topology/thread_siblings_list", "0\n");
  AddCache(folder, 0, "1", "Data", "48K", "0");
  AddCache(folder, 1, "2", "Unified", "1024K", "");
  AddCache(folder, 2, "3", "Unified", "16M", "0-3");
  const Caches caches = ReadCaches(folder.Path() + "/cpu0");
  EXPECT_EQ(caches.perCore, 48 * 1024);
  EXPECT_EQ(DescribeCaches(caches), "L1d 48 KiB per core, L2 1 MiB shared, L3 16 MiB shared by processors 0-3 (sysfs)");
}

TEST(ReadCaches, FallsBackToSysconfWithoutSysfs) {
  TempFolder folder;
  const Caches caches = ReadCaches(folder.Path() + "/cpu0");
  EXPECT_NE(caches.source, "sysfs");
  if (caches.source == "sysconf") {
    EXPECT_GT(caches.lastLevel, 0);
    EXPECT_GE(caches.lastLevel, caches.perCore);
    // sysconf says nothing of sharing: the first two levels are the core's.
    const long l1 = sysconf(_SC_LEVEL1_DCACHE_SIZE), l2 = sysconf(_SC_LEVEL2_CACHE_SIZE);
    EXPECT_EQ(caches.perCore, std::max<int64_t>(std::max<long>(l1, 0), std::max<long>(l2, 0)));
  }
}

TEST(DescribeCaches, NamesSizesInTheirLargestWholeUnit) {
  Caches sysconfLike;
  sysconfLike.levels = {
      {1, "Data", 32 << 10, "", true}, {2, "Unified", 1536 << 10, "", true}, {3, "Unified", 1000000, "", false}};
  sysconfLike.source = "sysconf";
  EXPECT_EQ(DescribeCaches(sysconfLike), "L1d 32 KiB per core, L2 1536 KiB per core, L3 1000000 B shared (sysconf)");
  EXPECT_EQ(DescribeCaches(Caches{}), "unknown (neither sysfs nor sysconf gives the caches)");
}

TEST(ParseCacheSize, ReadsSysfsSizes) {
  const struct {
    std::string text;
    int64_t bytes;
  } cases[] = {{"48K", 49152}, {"1024K", 1 << 20}, {"32M", 32 << 20}, {"4096", 4096}, {"1G", int64_t{1} << 30},
               {"", -1},       {"K", -1},          {"12Q", -1},       {"-1K", -1}};
  for (const auto& c : cases) EXPECT_EQ(ParseCacheSize(c.text), c.bytes) << c.text;
}

TEST(ParseCpuList, ReadsRangesAndRefusesGarbage) {
  EXPECT_EQ(ParseCpuList("0-3,8,10-11"), (std::vector<int>{0, 1, 2, 3, 8, 10, 11}));
  EXPECT_EQ(ParseCpuList("5"), (std::vector<int>{5}));
  EXPECT_EQ(ParseCpuList("0-0,7-8"), (std::vector<int>{0, 7, 8}));
  EXPECT_TRUE(ParseCpuList("3-1").empty());
  EXPECT_TRUE(ParseCpuList("a").empty());
  EXPECT_TRUE(ParseCpuList("").empty());
}

Caches Machine(int64_t perCore, int64_t lastLevel) {
  Caches caches;
  caches.levels = {{2, "Unified", perCore, "0", true}, {3, "Unified", lastLevel, "0-7", false}};
  caches.perCore = perCore;
  caches.lastLevel = lastLevel;
  caches.source = "sysfs";
  return caches;
}

TEST(SizeClassOf, HalfOfEachCacheIsTheBoundary) {
  const Caches caches = Machine(1 << 20, 32 << 20);
  const struct {
    int64_t bytes;
    SizeClass size;
  } cases[] = {
      {256, SizeClass::CoreCache},
      {512 << 10, SizeClass::CoreCache},
      {(512 << 10) + 1, SizeClass::SharedCache},
      {16 << 20, SizeClass::SharedCache},
      {(16 << 20) + 1, SizeClass::PastCaches},
      {128 << 20, SizeClass::PastCaches},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeClassOf(c.bytes, caches), c.size) << c.bytes;
  // With nothing known every size is taken as past the caches.
  EXPECT_EQ(SizeClassOf(256, Caches{}), SizeClass::PastCaches);
  // The names the context gives each class.
  EXPECT_STREQ(SizeClassName(SizeClass::CoreCache), "core");
  EXPECT_STREQ(SizeClassName(SizeClass::SharedCache), "shared");
  EXPECT_STREQ(SizeClassName(SizeClass::PastCaches), "memory");
}

TEST(SweepSizes, FollowTheLastLevelCache) {
  const int64_t plenty = int64_t{64} << 30;
  const struct {
    Caches caches;
    int64_t memory;
    std::vector<int32_t> sizes;
  } cases[] = {
      {Machine(1 << 20, 32 << 20), plenty, {256, 4096, 65536, 1048576, 16 << 20, 128 << 20}},
      // 24 MiB: half is 12, rounded down to 8; four times is 96, up to 128.
      {Machine(1 << 20, 24 << 20), plenty, {256, 4096, 65536, 1048576, 8 << 20, 128 << 20}},
      // A small last level: half of it is not past 1 MiB.
      {Machine(256 << 10, 2 << 20), plenty, {256, 4096, 65536, 1048576, 8 << 20}},
      // Little memory caps the largest text at an eighth of it.
      {Machine(1 << 20, 32 << 20), int64_t{512} << 20, {256, 4096, 65536, 1048576, 16 << 20, 64 << 20}},
      // So little that the largest would be the shared cache's size: once.
      {Machine(1 << 20, 32 << 20), int64_t{128} << 20, {256, 4096, 65536, 1048576, 16 << 20}},
      // A huge cache stops at 1 GiB.
      {Machine(1 << 20, int64_t{1} << 30), plenty, {256, 4096, 65536, 1048576, 512 << 20, 1 << 30}},
      {Caches{}, plenty, {256, 4096, 65536, 1048576}},
  };
  for (const auto& c : cases) EXPECT_EQ(SweepSizes(c.caches, c.memory), c.sizes) << c.caches.lastLevel;
}

}  // namespace
