#include "console/SignedToText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {
TEST(SignedToText, LiteralValues) {
  const struct {
    int32_t value;
    const char* text;
    // A grid of cases, as written.
    // clang-format off
  } cases[] = {{0, "0"},           {7, "7"},           {-5, "-5"},  {10, "10"},
               {-10, "-10"},       {2147483647, "2147483647"},      {INT32_MIN, "-2147483648"},
               {100, "100"},       {-1, "-1"},         {1000000007, "1000000007"}};
  // clang-format on
  for (const auto& c : cases) {
    char buffer[20];
    std::memset(buffer, 'Z', sizeof buffer);
    SignedToText(c.value, buffer);
    EXPECT_STREQ(buffer, c.text);
    // Nothing beyond the terminator is touched.
    EXPECT_EQ(buffer[std::strlen(c.text) + 1], 'Z') << c.value;
  }
}

// The multiply-shift division is exact for every magnitude: check against
// std::to_string across powers of ten, their neighbours and a stride.
TEST(SignedToText, AgreesWithStandardConversion) {
  auto check = [](int64_t wide) {
    int32_t value = static_cast<int32_t>(wide);
    char buffer[20];
    SignedToText(value, buffer);
    ASSERT_EQ(std::string(buffer), std::to_string(value));
  };
  for (int64_t power = 1; power <= 1000000000; power *= 10)
    for (int64_t delta = -2; delta <= 2; ++delta) {
      check(power + delta);
      check(-(power + delta));
    }
  for (int64_t value = INT32_MIN; value <= INT32_MAX; value += 7919 * 1009) check(value);
  check(INT32_MAX);
  check(INT32_MIN + 1);
}
}  // namespace
