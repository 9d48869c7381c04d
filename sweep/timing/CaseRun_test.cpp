// The size class of a text on this machine, at the boundaries its own caches
// set: the class decides how a case's repetition is timed.
#include "sweep/timing/CaseRun.h"

#include <gtest/gtest.h>

#include "sweep/machine/Machine.h"

namespace {

using repetition::SizeClass;

TEST(SizeClassOf, HalfOfEachOfThisMachinesCachesIsTheBoundary) {
  const Caches& caches = sweep::TheMachine().caches;
  if (caches.perCore <= 0 || caches.lastLevel / 2 <= caches.perCore / 2)
    GTEST_SKIP() << "no shared cache beyond the core's own: " << DescribeCaches(caches);
  const int64_t core = caches.perCore / 2, shared = caches.lastLevel / 2;
  const struct {
    int64_t length;
    SizeClass size;
  } cases[] = {
      {256, SizeClass::CoreCache},        {core, SizeClass::CoreCache},       {core + 1, SizeClass::SharedCache},
      {shared, SizeClass::SharedCache},   {shared + 1, SizeClass::PastCaches}, {4 * caches.lastLevel, SizeClass::PastCaches},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::SizeClassOf(c.length), c.size) << c.length;
}

}  // namespace
