// The processor the run is pinned to and moves to, and how the context
// names it.
#include "sweep/machine/Host.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The processors this process may run on, lowest first.
std::vector<int> Allowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) cpus.push_back(i);
  return cpus;
}

TEST(PinToProcessor, TheHighestAllowedFirstThenDownward) {
  const std::vector<int> allowed = Allowed();
  ASSERT_FALSE(allowed.empty());
  cpu_set_t restore;
  ASSERT_EQ(sched_getaffinity(0, sizeof restore, &restore), 0);

  host::Processors cores;
  const int pinned = host::PinToProcessor(-1, cores);
  EXPECT_EQ(pinned, allowed.back());
  EXPECT_EQ(cores.usable, std::vector<int>(allowed.rbegin(), allowed.rend()));
  EXPECT_EQ(Allowed(), std::vector<int>{allowed.back()});
  if (allowed.size() > 1) {
    host::MoveToNextProcessor(cores);
    EXPECT_EQ(cores.moves, 1);
    EXPECT_EQ(Allowed(), std::vector<int>{allowed[allowed.size() - 2]});
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof restore, &restore), 0);

  // A named processor is pinned to alone, and the run does not move; one
  // the process may not run on is refused.
  host::Processors named;
  EXPECT_EQ(host::PinToProcessor(allowed.front(), named), allowed.front());
  EXPECT_TRUE(named.usable.empty());
  host::MoveToNextProcessor(named);
  EXPECT_EQ(named.moves, 0);
  ASSERT_EQ(sched_setaffinity(0, sizeof restore, &restore), 0);
  host::Processors refused;
  EXPECT_EQ(host::PinToProcessor(CPU_SETSIZE, refused), -1);
  EXPECT_EQ(Allowed(), allowed);
}

TEST(PinnedContext, NamesTheProcessorOrNone) {
  struct {
    int pinned;
    const char* context;
  } const cases[] = {{-1, "none"}, {0, "0"}, {7, "7"}};
  for (const auto& c : cases) EXPECT_EQ(host::PinnedContext(c.pinned), c.context) << c.pinned;
}

}  // namespace
