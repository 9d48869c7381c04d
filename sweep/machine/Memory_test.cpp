// The memory the user's file limit and the largest synthetic text are drawn
// from.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "sweep/machine/Memory.h"

namespace {

TEST(AvailableMemory, IsTheKernelsFigureInBytes) {
  // MemAvailable counts the free pages and those the kernel can reclaim:
  // never far below the free pages alone, which sysconf counts.
  const long freePages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (freePages <= 0 || pageSize <= 0) GTEST_SKIP() << "sysconf gives no free pages";
  const int64_t available = AvailableMemory();
  EXPECT_GT(available, static_cast<int64_t>(freePages) * pageSize / 2);
  EXPECT_LT(available, static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * pageSize);
}

}  // namespace
