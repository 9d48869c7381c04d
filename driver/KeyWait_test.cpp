// The key wait of the real program under a pseudo-terminal: a key typed during
// the run does not end the wait, one typed after the prompt does, and the
// terminal's settings are as before afterwards, also when a signal ends the
// wait.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {
const char* const Program = SEARCHBENCH_PATH;

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class UnderTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    ASSERT_TRUE(before_.c_lflag & ICANON);
    ASSERT_TRUE(before_.c_lflag & ECHO);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      execl(Program, Program, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  // Reads the terminal's output until it holds `what`; false after a minute
  // of silence (the test holds the slave open, so a read would never see EOF).
  bool ReadUntil(const std::string& what) {
    char chunk[4096];
    while (output_.find(what) == std::string::npos) {
      pollfd ready = {master_, POLLIN, 0};
      if (poll(&ready, 1, 60000) <= 0) return false;
      ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) return false;
      output_.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }
  void Type(char key) { ASSERT_EQ(write(master_, &key, 1), 1); }
  bool StillRunning() { return waitpid(pid_, &status_, WNOHANG) == 0; }
  void WaitForEnd() {
    ASSERT_EQ(waitpid(pid_, &status_, 0), pid_);
    pid_ = -1;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  termios before_{};
  std::string output_;
};

TEST_F(UnderTerminal, OnlyAKeyAfterThePromptEndsTheWait) {
  ASSERT_TRUE(ReadUntil(" timing crt_strstr"));
  Type('x');  // during the run: discarded when the wait begins
  ASSERT_TRUE(ReadUntil("Press any key to continue ..."));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(StillRunning()) << "a key typed during the run ended the wait";
  termios waiting{};
  ASSERT_EQ(tcgetattr(slave_, &waiting), 0);
  EXPECT_FALSE(waiting.c_lflag & (ICANON | ECHO)) << "canonical mode and echo are off for the wait";
  EXPECT_EQ(waiting.c_lflag | ICANON | ECHO, before_.c_lflag) << "nothing else changes";
  Type('y');
  WaitForEnd();
  ASSERT_TRUE(WIFEXITED(status_));
  EXPECT_EQ(WEXITSTATUS(status_), 0);
  ASSERT_TRUE(ReadUntil("continue ...\r\r\n"));  // the terminal turns the final LF into CR LF
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(before_, after));
  EXPECT_TRUE(output_.ends_with("Press any key to continue ...\r\r\n")) << "the key is not echoed";
}

class SignalDuringWait : public UnderTerminal, public testing::WithParamInterface<int> {};

TEST_P(SignalDuringWait, RestoresTheTerminalAndEndsByThatSignal) {
  ASSERT_TRUE(ReadUntil("Press any key to continue ..."));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(StillRunning());
  ASSERT_EQ(kill(pid_, GetParam()), 0);
  WaitForEnd();
  ASSERT_TRUE(WIFSIGNALED(status_)) << "status " << status_;
  EXPECT_EQ(WTERMSIG(status_), GetParam());
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(before_, after));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalDuringWait, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });
}  // namespace
