// The processor's name: the brand string trimmed, or a name saying there is
// none; never padding or a terminator inside.
#include "sweep/machine/Processor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProcessorName, TrimmedAndNeverEmpty) {
  const std::string name = ProcessorName();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name.front(), ' ');
  EXPECT_NE(name.back(), ' ');
  EXPECT_EQ(name.find('\0'), std::string::npos);
}

}  // namespace
