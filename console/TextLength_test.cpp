// Both length routines: every start alignment, lengths around word
// boundaries, high bytes beside the terminator, and a terminator that is the
// last readable byte before an unreadable page.
#include "console/TextLength.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/TextLengthUnrolled.h"
#include "driver/BenchText.h"
#include "testsupport/GuardedBuffer.h"

namespace {
struct LengthRoutine {
  const char* name;
  uint32_t (*length)(const char*);
};
const LengthRoutine Routines[] = {{"TextLength", TextLength}, {"TextLengthUnrolled", TextLengthUnrolled}};

TEST(TextLength, LiteralTexts) {
  for (const auto& routine : Routines) {
    SCOPED_TRACE(routine.name);
    EXPECT_EQ(routine.length(""), 0u);
    EXPECT_EQ(routine.length("wings"), 5u);
    EXPECT_EQ(routine.length(SearchText), 2661u);
    EXPECT_EQ(routine.length(LongPattern), 42u);
  }
}

// Lengths 0 to 40 at each of the 8 offsets from an aligned base, with the
// bytes that could be mistaken for a zero (0x01, 0x80, 0x81, 0xFF) next to the
// terminator, and non-zero bytes after it that must not count.
TEST(TextLength, EveryAlignmentAndLengthWithHighBytesBesideTerminator) {
  const unsigned char neighbours[] = {'a', 0x01, 0x80, 0x81, 0xFF};
  alignas(16) char buffer[64];
  for (const auto& routine : Routines) {
    for (unsigned char near : neighbours) {
      for (unsigned offset = 0; offset < 8; ++offset) {
        for (unsigned length = 0; length <= 40; ++length) {
          std::memset(buffer, 0xFF, sizeof buffer);
          char* text = buffer + offset;
          for (unsigned i = 0; i < length; ++i) text[i] = static_cast<char>(i + 1 == length ? near : 'a' + i % 26);
          text[length] = 0;
          ASSERT_EQ(routine.length(text), length) << routine.name << " offset " << offset << " neighbour " << int{near};
        }
      }
    }
  }
}

// Each byte value 1..255 in every position of a word before the terminator.
TEST(TextLength, NoByteValueIsTakenForZero) {
  alignas(16) char buffer[16];
  for (unsigned value = 1; value < 256; ++value) {
    for (unsigned length = 1; length <= 8; ++length) {
      std::memset(buffer, static_cast<int>(value), sizeof buffer);
      buffer[length] = 0;
      ASSERT_EQ(TextLength(buffer), length) << "byte " << value;
    }
  }
}

TEST(TextLength, TerminatorAsLastReadableByteAtEveryOffset) {
  GuardedBuffer guard(4096);
  for (const auto& routine : Routines) {
    for (unsigned length = 0; length <= 64; ++length) {
      const char* text = guard.StringAtEnd(std::string(length, 'q'));
      ASSERT_EQ(routine.length(text), length) << routine.name;
    }
    const char* first = guard.StringAtStart("abc");
    EXPECT_EQ(routine.length(first), 3u);
  }
}
}  // namespace
