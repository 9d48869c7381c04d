// End to end: runs the built searchbench and checks its whole report line by
// line: the 8 passes, the summary with averages recomputed from the pass
// lines, every result that is known exactly, the sizes against the symbol
// table, the closing lines; and how the run ends when its console is odd.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace {
// SEARCHBENCH_PROGRAM names another build of the program to check, such as a
// layout variant linked by tools/layout.py.
std::string ProgramUnderTest() {
  const char* other = std::getenv("SEARCHBENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : SEARCHBENCH_PATH;
}
const std::string Program = ProgramUnderTest();
// SEARCHBENCH_EMULATOR names a program that runs it, such as qemu-x86_64
// with its processor model in QEMU_CPU (qemu/run.sh); the whole path.
std::vector<std::string> Command() {
  const char* emulator = std::getenv("SEARCHBENCH_EMULATOR");
  if (emulator != nullptr && *emulator != '\0') return {emulator, Program};
  return {Program};
}
const std::string Nm = NM_PATH;

const char* const PassLabels[16] = {
    " timing crt_strstr",        " timing finstr",           " timing InstrQX",     " timing InStringV",
    " timing InstrCi 1s",        " timing InstrCi 2s",       " timing InstrCi 1L",  " timing InstrCi 2L",
    " timing Boyer-Moore short", " timing Boyer-Moore long", " timing BM Kestrum",  " timing BMiS Kestrum",
    " timing BMiL Kestrum",      " timing BMi Kestrum",      " timing HLL istring", " timing StrStrI (shlwapi.dll)"};

// Splits on CR LF; fails the test on a bare LF or CR, or on bytes after the last CR LF.
std::vector<std::string> ReportLines(const std::string& out) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(out.substr(at, end - at));
  EXPECT_EQ(at, out.size()) << "bytes after the last line end";
  for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  return lines;
}

// A number as the report prints it: no leading zeros or "+", no "-0".
const std::regex Number("(-?[1-9][0-9]*|0)");

// Parses "<number><rest>"; the number must be a signed 32-bit value.
bool SplitNumber(const std::string& line, int32_t& value, std::string& rest) {
  size_t digits = line.find_first_not_of("-0123456789");
  std::string text = line.substr(0, digits);
  if (!std::regex_match(text, Number)) return false;
  long long wide = std::stoll(text);
  if (wide < INT32_MIN || wide > INT32_MAX) return false;
  value = static_cast<int32_t>(wide);
  rest = digits == std::string::npos ? "" : line.substr(digits);
  return true;
}

// Symbol address and size from the binary's own symbol table.
struct Symbol {
  uint64_t address = 0;
  uint64_t size = 0;
};
Symbol FindSymbol(const std::string& table, const std::string& name) {
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string address, size, kind, rest;
    fields >> address >> size >> kind;
    std::getline(fields, rest);
    if (rest.size() > 1 && (rest.substr(1) == name || rest.substr(1).rfind(name + "(", 0) == 0))
      return {std::stoull(address, nullptr, 16), std::stoull(size, nullptr, 16)};
  }
  ADD_FAILURE() << "no symbol " << name;
  return {};
}

class Report : public testing::Test {
 protected:
  void SetUp() override {
    run_ = RunChild(Command());
    symbols_ = CaptureCommand({Nm, "-S", "-C", "--defined-only", Program});
  }
  ChildResult run_;
  std::string symbols_;
};

TEST_F(Report, WholeReportLineByLine) {
  ASSERT_TRUE(run_.exited);
  EXPECT_EQ(run_.exitCode, 0);
  EXPECT_EQ(run_.err, "");
  std::vector<std::string> lines = ReportLines(run_.out);
  ASSERT_GE(lines.size(), 8u * 17);

  // Passes: 16 lines of "<mean><label>", then an empty line.
  uint32_t sums[16] = {};
  size_t at = 0;
  for (int pass = 0; pass < 8; ++pass) {
    for (int test = 0; test < 16; ++test, ++at) {
      int32_t mean;
      std::string label;
      ASSERT_TRUE(SplitNumber(lines[at], mean, label)) << "line " << at << ": " << lines[at];
      EXPECT_EQ(label, PassLabels[test]) << "line " << at;
      sums[test] += static_cast<uint32_t>(mean);
    }
    EXPECT_EQ(lines[at++], "") << "pass " << pass + 1 << " ends in an empty line";
  }
  uint32_t average[16];
  for (int test = 0; test < 16; ++test) average[test] = sums[test] >> 3;

  uint64_t text = FindSymbol(symbols_, "SearchText").address;
  EXPECT_EQ(text % 16, 0u) << "SearchText is 16-byte aligned";
  EXPECT_LT(text, uint64_t{1} << 31) << "position dependent: the 32 bits after res= are the whole address";
  for (const char* routine :
       {"finstr", "InstrQX", "InStringV", "istring", "InstrCi", "BoyerMoore", "BMKestrum", "BMiKestrum"})
    EXPECT_EQ(FindSymbol(symbols_, routine).address % 16, 0u) << routine << " begins on a 16-byte boundary";
  const std::string found = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(text + 2619)));
  auto resultLine = [&](int test, const std::string& literal, const std::string& res) {
    return std::to_string(static_cast<int32_t>(average[test])) + literal + res;
  };
  uint32_t composite = (((average[4] + average[6]) >> 1) + ((average[5] + average[7]) >> 1)) >> 1;
  auto size = [&](const char* name) { return std::to_string(FindSymbol(symbols_, name).size); };

  const std::vector<std::string> summary = {
      "----------------------",
      resultLine(0, " average crt_strstr\tres=", found),
      resultLine(1, " average finstr    \tres=", "2619"),
      resultLine(2, " average InstrQX #####  \tres=", "2620"),
      resultLine(3, " average InStringV  \tres=", "2620"),
      resultLine(4, " average InstrCi 1s\tres=", found),
      resultLine(5, " average InstrCi 2s\tres=", found),
      resultLine(6, " average InstrCi 1L\tres=", found),
      resultLine(7, " average InstrCi 2L\tres=", found),
      std::to_string(static_cast<int32_t>(composite)) + " * average InstrCi",
      std::to_string(static_cast<int32_t>(average[1] - composite)) + " diff finstr-InstrCi (neg = finstr is faster)",
      std::to_string(static_cast<int32_t>(average[8] - composite)) + " diff BM s - InstrCi (neg = BM is faster)",
      resultLine(8, " avg Boyer-Moore s\tres=", "2619"),
      resultLine(9, " avg Boyer-Moore L\tres=", "2616"),
      resultLine(14, " avg Hll istring\tres=", "2620"),
      resultLine(10, " avg BM Kestrum\tres=", found),
      resultLine(11, " avg BMiS Kestrum\tres=", found),
      resultLine(12, " avg BMiL Kestrum\tres=", found),
      resultLine(15, " average StrStrI\tres=", found),
      "",
      "Sizes:",
      size("finstr") + " finstr",
      size("InstrQX") + " InstrQX",
      size("InStringV") + " InStringV",
      size("InstrCi") + " InstrCi",
      size("BoyerMoore") + " Boyer-Moore",
      "----------------------",
      "Press any key to continue ...",
  };
  for (const std::string& expected : summary) {
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at], expected) << "line " << at;
    ++at;
  }
  EXPECT_EQ(at, lines.size());
  // The key prompt has no line end of its own: the last CR LF follows the (absent) key.
  EXPECT_TRUE(run_.out.ends_with("\r\n----------------------\r\nPress any key to continue ...\r\n"));
}

TEST(ConsoleFaults, FullDiskFailsWithOneLineOnStandardError) {
  ChildResult r = RunChild(Command(), {ChildOptions::Input::DevNull, ChildOptions::Output::DevFull});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
}

TEST(ConsoleFaults, ReaderClosingThePipeEarlyStillEndsWithZero) {
  ChildResult r = RunChild(Command(), {ChildOptions::Input::DevNull, ChildOptions::Output::PipeClosedAfterFirstLine});
  ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.ends_with(" timing crt_strstr\r\n")) << r.out;
}

TEST(ConsoleFaults, ClosedStandardOutputEndsWithZero) {
  ChildResult r = RunChild(Command(), {ChildOptions::Input::DevNull, ChildOptions::Output::Closed});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
}

// No terminal on standard input: the key wait ends at once, the report is whole.
TEST(ConsoleFaults, NoTerminalInputNeverWaits) {
  for (auto input : {ChildOptions::Input::Closed, ChildOptions::Input::Pipe}) {
    ChildResult r = RunChild(Command(), {input, ChildOptions::Output::Pipe});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.ends_with("Press any key to continue ...\r\n"));
  }
}
}  // namespace
