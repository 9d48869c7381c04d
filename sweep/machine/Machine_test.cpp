// The text sizes of this machine named with where each lives, at the
// boundaries its own caches set, as the context names them beside each size.
#include "sweep/machine/Machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DescribeSizes, HalfOfEachOfThisMachinesCachesIsTheBoundary) {
  const Caches& caches = sweep::TheMachine().caches;
  if (caches.perCore <= 0 || caches.lastLevel / 2 <= caches.perCore / 2)
    GTEST_SKIP() << "no shared cache beyond the core's own: " << DescribeCaches(caches);
  const int64_t shared = caches.lastLevel / 2;
  const std::vector<int32_t> sizes = {256, static_cast<int32_t>(shared), static_cast<int32_t>(shared + 1)};
  EXPECT_EQ(sweep::DescribeSizes(sizes),
            "256 core, " + std::to_string(shared) + " shared, " + std::to_string(shared + 1) + " memory");
}

}  // namespace
