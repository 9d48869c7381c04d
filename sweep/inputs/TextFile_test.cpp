// The user's text file: every input that cannot be searched gets a message
// that names it, and a readable file arrives whole, page-aligned and
// zero-terminated. The needle checks and the zero-byte rule.
#include "sweep/inputs/TextFile.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/TempFolder.h"

namespace {

// The 5011 bytes run past one page, and the explicit length 11 keeps the zero inside the literal:
// a plain C string would end after "binary".
TEST(LoadTextFile, ReadsTheWholeFilePageAlignedAndTerminated) {
  TempFolder folder;
  const std::string bytes = std::string("binary\0text", 11) + std::string(5000, 'x');
  const std::string path = folder.Write("t.bin", bytes);
  std::string error;
  const auto text = LoadTextFile(path, error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(text->View(), bytes);  // zero bytes kept as they are
  EXPECT_EQ(text->bytes[text->length], '\0');
  // Page-aligned means that the address is a multiple of 4096; CopyText promises the same of its
  // storage.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(text->bytes) % 4096, 0u);
}

// Each case pairs a path and a limit with the exact message expected. An empty message marks the
// one load that must succeed.
TEST(LoadTextFile, SaysWhatIsWrongWithEveryBadInput) {
  TempFolder folder;
  const std::string empty = folder.Write("empty", "");
  // One byte over the limit of 100 used below. The same file is loaded again with a limit of 101,
  // which shows that the limit itself is still allowed.
  const std::string large = folder.Write("large", std::string(101, 'a'));
  const std::string sub = folder.Path() + "/sub";
  mkdir(sub.c_str(), 0700);
  const std::string fifo = folder.Path() + "/fifo";
  // Nothing ever opens the fifo for writing, so a load that opened it in the ordinary blocking way
  // would wait for ever instead of giving its message.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = folder.Path() + "/missing";
  const struct {
    std::string path;
    int64_t limit;
    std::string message;
  } cases[] = {
      {missing, 100, "text file '" + missing + "' does not exist"},
      {folder.Path() + "/missing/deeper", 100, "text file '" + folder.Path() + "/missing/deeper' does not exist"},
      {sub, 100, "text file '" + sub + "' is a directory, not a file"},
      {empty, 100, "text file '" + empty + "' is empty: there is nothing to search"},
      {fifo, 100,
       "text file '" + fifo +
           "' is not a regular file (a pipe, device or socket has no fixed length to cut the text from)"},
      {large, 100,
       "text file '" + large +
           "' holds 101 bytes, more than the sweep takes: at most 100 bytes (half the memory available on this "
           "machine)"},
      {large, 101, ""},  // at the limit: taken
      {"", 100, "no text file given: the file name is empty"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto text = LoadTextFile(c.path, error, c.limit);
    // A text and a message exclude each other: a refused load must explain itself, and a
    // successful one must leave the fresh error string empty.
    EXPECT_EQ(!text, !c.message.empty()) << c.path;
    EXPECT_EQ(error, c.message);
  }
}

// The reason in the message follows from the limit passed in. A small limit is explained by the
// memory available, and a limit equal to MaxIndexedLength by the 32-bit lengths.
TEST(LoadTextFile, NamesTheIndexLimitWhenThatIsTheBound) {
  TempFolder folder;
  const std::string path = folder.Write("f", "abc");
  std::string error;
  EXPECT_FALSE(LoadTextFile(path, error, 2));
  EXPECT_NE(error.find("half the memory"), std::string::npos) << error;
  // A file above the index limit is refused by size alone, before any
  // memory is asked for: a sparse file of 2 GiB.
  const std::string huge = folder.Path() + "/huge";
  // truncate extends the empty file to 2^31 bytes without writing any data, so the test needs no 2
  // GiB of disk.
  ASSERT_EQ(truncate(folder.Write("huge", "").c_str(), int64_t{1} << 31), 0);
  EXPECT_FALSE(LoadTextFile(huge, error, MaxIndexedLength));
  // The bound is 2147483647 - 8192 = 2147475455. It and the file's length both round to 2.0 GiB,
  // so only the exact byte counts show which is larger.
  EXPECT_EQ(error, "text file '" + huge +
                       "' holds 2147483648 bytes (2.0 GiB), more than the sweep takes: at most 2147475455 bytes "
                       "(2.0 GiB) (texts are indexed by 32-bit lengths)");
}

TEST(LoadTextFile, SaysWhenTheFileCannotBeRead) {
  TempFolder folder;
  const std::string path = folder.Write("secret", "abc");
  // Mode 0 denies reading to the file's owner as well, so an ordinary user can run the check in
  // the test process itself.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Gives other users the right to pass through the folder, so that the child's refusal can come
  // from the file's own mode.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  // Root reads a file whatever its permissions: the load then runs in a
  // child that has become an ordinary user, and reports through its status.
  const std::string expected = "text file '" + path + "' cannot be read: permission denied";
  // Returns a bool rather than using an EXPECT: a failure recorded in the forked child would stay
  // in the child's copy of the test state and never reach the parent.
  const auto check = [&] {
    std::string error;
    return !LoadTextFile(path, error, 100) && error == expected;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(check());
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t Nobody = 65534;
    // The group has to change first, because after setuid the process no longer has the right to
    // change it.
    if (setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(2);
    // _exit skips destructors and exit handlers, so the child neither destroys its copy of the
    // folder while the parent still uses it nor goes on to run the remaining tests.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status below has a meaning only when the child ended by itself, not when a signal
  // killed it.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message than " << expected << "; 2: could not become nobody";
}

TEST(LoadTextFile, ReadsAFileWhoseLengthReadsZeroToItsEnd) {
  // /proc/version reports a length of 0 and holds one line.
  std::ifstream in("/proc/version", std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(expected.empty());
  std::string error;
  const auto text = LoadTextFile("/proc/version", error, 1 << 20);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(text->View(), expected);
  EXPECT_EQ(text->bytes[text->length], '\0');
  // Past the limit it is refused, though its length said 0.
  EXPECT_FALSE(LoadTextFile("/proc/version", error, 8));
  // With a stated length of 0 there is no true size to quote, so the message says "more than"
  // where the one for an ordinary file gives a byte count.
  EXPECT_EQ(error,
            "text file '/proc/version' holds more than the sweep takes: at most 8 bytes (half the memory "
            "available on this machine)");
}

// The file holds 70000 bytes throughout. Passing a smaller or larger declared length plays a file
// that grew or shrank after it was opened, without a second process and its timing.
TEST(ReadTextFrom, TakesTheLengthAtOpenOfAGrowingFileAndRefusesAShrunkOne) {
  TempFolder folder;
  const std::string bytes(70000, 'g');
  const std::string path = folder.Write("log", bytes);
  const struct {
    int64_t declared;  // the length the file had "when it was opened"
    std::string text, error, note;
  } cases[] = {
      {70000, bytes, "", ""},
      {1000, bytes.substr(0, 1000), "",
       "log grew while it was read: the sweep searches its first 1000 bytes, its length when it was opened"},
      {80000, "",
       "log shrank while it was read (80000 bytes (78.1 KiB) expected, 70000 read); try again once it "
       "is complete",
       ""},
      {0, bytes, "", ""},  // read to its end, through more than one buffer
  };
  for (const auto& c : cases) {
    // Opened afresh for each case, so that every read starts at offset 0.
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string error, note;
    const auto text = ReadTextFrom(fd, "log", c.declared, 1 << 20, error, &note);
    close(fd);
    EXPECT_EQ(error, c.error) << c.declared;
    EXPECT_EQ(note, c.note) << c.declared;
    ASSERT_EQ(!text, !c.error.empty()) << c.declared;
    if (text) {
      EXPECT_EQ(text->View(), c.text) << c.declared;
    }
  }
}

TEST(ReadNeedleFile, TakesEachLineAsWrittenAndSaysWhatIsWrong) {
  TempFolder folder;
  const std::string path = folder.Write("n", "it's\n$HOME\n\na phrase with spaces\n\"q\"\tx\r\nlast");
  std::string error;
  const auto needles = ReadNeedleFile(path, error);
  ASSERT_TRUE(needles) << error;
  std::vector<std::pair<std::string, int>> got;
  for (const FileNeedle& n : *needles) got.emplace_back(n.bytes, n.line);
  const std::vector<std::pair<std::string, int>> expected = {
      {"it's", 1}, {"$HOME", 2}, {"a phrase with spaces", 4}, {"\"q\"\tx\r", 5}, {"last", 6}};
  EXPECT_EQ(got, expected);

  const std::string blank = folder.Write("blank", "\n\n");
  const std::string empty = folder.Write("empty", "");
  // The smallest size that must be refused, one byte past the maximum.
  const std::string large = folder.Write("large", std::string(MaxNeedleFileLength + 1, 'n'));
  const std::string missing = folder.Path() + "/missing";
  const struct {
    std::string path, message;
  } bad[] = {
      {missing, "needle file '" + missing + "' does not exist"},
      {folder.Path(), "needle file '" + folder.Path() + "' is a directory, not a file"},
      {empty, "needle file '" + empty + "' is empty: it gives no needle (one needle per line)"},
      {blank, "needle file '" + blank + "' holds only empty lines: it gives no needle (one needle per line)"},
      {large,
       "needle file '" + large + "' holds more than the sweep takes: at most 1048576 bytes (1.0 MiB) in a needle file"},
      {"", "no needle file given: the file name is empty"},
  };
  for (const auto& c : bad) {
    // The error string is shared by all the cases, so each failure must replace the message the
    // previous one left.
    EXPECT_FALSE(ReadNeedleFile(c.path, error)) << c.path;
    EXPECT_EQ(error, c.message);
  }
}

TEST(TextLengthLimit, StaysWithinTheIndexLimit) {
  const int64_t limit = TextLengthLimit();
  EXPECT_GT(limit, 0);
  EXPECT_LE(limit, MaxIndexedLength);
}

TEST(ZeroBytes, TheFirstZeroRefusesZeroTerminatedSearches) {
  EXPECT_EQ(FirstZero("plain text"), -1);
  EXPECT_EQ(ZeroByteRefusal("plain text"), "");
  // The length is given because the bytes hold zeros. The literal is split after \x7f because E is
  // a hex digit and would be read as part of the escape. The first zero follows seven other bytes,
  // hence offset 7.
  const std::string_view elf(
      "\x7f"
      "ELF\x02\x01\x01\0\0",
      9);
  EXPECT_EQ(FirstZero(elf), 7);
  EXPECT_EQ(ZeroByteRefusal(elf), "the text holds a zero byte at offset 7; a zero-terminated search would stop there");
  EXPECT_EQ(FirstZero(std::string_view("\0", 1)), 0);
}

// The length bound is inclusive: 70000 bytes in a text of 70000 pass, while 6 bytes in a text of 5
// are refused.
TEST(NeedleProblem, RefusesNeedlesTheSweepCannotSearchFor) {
  const struct {
    std::string needle;
    int64_t textLength;
    std::string problem;
  } cases[] = {
      {"word", 100, ""},
      // as long as the text, far past a short slot: the sweep takes it
      {std::string(70000, 'n'), 70000, ""},
      {"", 100, "the needle is empty: every search would match at offset 0"},
      {std::string("ab\0c", 4), 100,
       "the needle holds a zero byte at offset 2; needles are passed zero-terminated, so it would end there"},
      {"needle", 5, "the needle is 6 bytes long, longer than the text (5 bytes): it cannot occur"},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedleProblem(c.needle, c.textLength), c.problem) << c.needle;
}

}  // namespace
