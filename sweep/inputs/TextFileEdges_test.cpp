// The edges of reading a text: a file that grows while it is read, with a
// writer beside the load, is taken as long as it was when opened, and one
// that ends before its stated length is refused; and the zero-byte refusal
// for a zero at either end.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "sweep/inputs/TextFile.h"
#include "testsupport/TempFolder.h"

namespace {

TEST(LoadTextFile, TakesAGrowingFileAsLongAsItWasWhenOpened) {
  TempFolder folder;
  const std::string path = folder.Write("growing", std::string(4 << 20, 'g'));
  // A writer appends 16 MiB a page at a time, a little slower than a load
  // reads: a load that starts while it writes sees the file grow past the
  // length it was opened with.
  std::atomic<bool> stop{false}, done{false};
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const std::string page(4096, 'h');
    for (int pages = 0; fd >= 0 && pages < 4096 && !stop.load(); ++pages) {
      if (write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) break;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (fd >= 0) close(fd);
    done = true;
  });
  // Every load holds the bytes of one moment, a whole number of the
  // writer's pages after the first 4 MiB; while the writer runs, some load
  // must say that more followed.
  std::string note;
  while (note.empty() && !done.load()) {
    std::string error;
    const auto text = LoadTextFile(path, error, int64_t{1} << 30, &note);
    ASSERT_TRUE(text) << error;
    const std::string_view bytes = text->View();
    EXPECT_EQ(std::min(bytes.find_first_not_of('g'), bytes.size()), std::size_t{4} << 20);
    EXPECT_EQ(bytes.find_first_not_of('h', std::size_t{4} << 20), std::string_view::npos);
    EXPECT_EQ(bytes.size() % 4096, 0u);
    EXPECT_EQ(text->bytes[text->length], '\0');
  }
  stop = true;
  writer.join();
  const std::string prefix = "text file '" + path + "' grew while it was read: the sweep searches its first ";
  ASSERT_EQ(note.substr(0, prefix.size()), prefix) << note;
  EXPECT_NE(note.find(", its length when it was opened"), std::string::npos) << note;
}

TEST(LoadTextFile, RefusesAFileShorterThanItsStatedLength) {
  // sysfs states a page for files that hold a line: the file ends before
  // its length.
  const std::string path = "/sys/devices/system/cpu/online";
  if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << path << " cannot be read here";
  std::string error;
  EXPECT_FALSE(LoadTextFile(path, error, 1 << 20));
  const std::string prefix = "text file '" + path + "' shrank while it was read (4096 bytes (4.0 KiB) expected, ";
  EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
  EXPECT_NE(error.find(" read); try again once it is complete"), std::string::npos) << error;
}

TEST(ZeroBytes, AZeroAtEitherEndRefusesZeroTerminatedSearches) {
  const struct {
    std::string_view text;
    int64_t at;
  } cases[] = {
      {std::string_view("\0abc", 4), 0},  {std::string_view("\0", 1), 0},   {std::string_view("abc\0", 4), 3},
      {std::string_view("a\0b\0", 4), 1}, {std::string_view("abc", 3), -1},  // the terminator past the text is not the
                                                                             // text's
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstZero(c.text), c.at) << c.text.size();
    EXPECT_EQ(ZeroByteRefusal(c.text), c.at < 0 ? ""
                                                : "the text holds a zero byte at offset " + std::to_string(c.at) +
                                                      "; a zero-terminated search would stop there")
        << c.text.size();
  }
}

}  // namespace
