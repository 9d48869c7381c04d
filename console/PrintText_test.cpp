// PrintText writes to descriptor 1 in one write: the test points descriptor 1
// at a pipe for the duration of each call.
#include "console/PrintText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {
struct Captured {
  uint32_t returned;
  std::string bytes;
};

Captured CaptureStandardOutput(const char* text) {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  int saved = dup(1);
  dup2(pipeEnds[1], 1);
  uint32_t returned = PrintText(text);
  dup2(saved, 1);
  close(saved);
  close(pipeEnds[1]);
  std::string bytes;
  char chunk[256];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));
  close(pipeEnds[0]);
  return {returned, bytes};
}

TEST(PrintText, WritesTheBytesUntranslated) {
  Captured out = CaptureStandardOutput("812 timing finstr\r\n\t\xff");
  EXPECT_EQ(out.returned, 21u);
  EXPECT_EQ(out.bytes, "812 timing finstr\r\n\t\xff");
}

TEST(PrintText, EmptyTextWritesNothingAndReturnsZero) {
  Captured out = CaptureStandardOutput("");
  EXPECT_EQ(out.returned, 0u);
  EXPECT_EQ(out.bytes, "");
}
}  // namespace
