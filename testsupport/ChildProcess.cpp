/*
 * Forks a program, wires its standard streams to pipes, devices or nothing, and gathers its output
 * and exit state. The parent reads both output streams in one poll loop until each has closed, and
 * only then waits for the child, so a full pipe on one stream cannot block the child while the
 * parent waits on the other. CaptureCommand builds on RunChild and turns any end other than exit
 * code 0 into an exception.
 */
#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

[[noreturn]] void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails, since it does not return on success. _exit ends the forked copy
  // without running the parent's exit handlers or flushing its inherited stdio buffers a second
  // time.
  _exit(127);
}
}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, ChildOptions options) {
  int outPipe[2] = {-1, -1}, errPipe[2], inPipe[2] = {-1, -1};
  Check(pipe(errPipe) == 0, "pipe");
  bool outIsPipe =
      options.output == ChildOptions::Output::Pipe || options.output == ChildOptions::Output::PipeClosedAfterFirstLine;
  if (outIsPipe) Check(pipe(outPipe) == 0, "pipe");
  if (options.input == ChildOptions::Input::Pipe) Check(pipe(inPipe) == 0, "pipe");

  pid_t pid = fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    // An ignored signal stays ignored across execv, so the default has to be restored before the
    // program starts.
    signal(SIGPIPE, SIG_DFL);  // the program must make its own choice
    // One line per way of wiring each stream.
    // clang-format off
    switch (options.input) {
      case ChildOptions::Input::DevNull: dup2(open("/dev/null", O_RDONLY), 0); break;
      case ChildOptions::Input::Closed: close(0); break;
      case ChildOptions::Input::Pipe: dup2(inPipe[0], 0); close(inPipe[0]); close(inPipe[1]); break;
    }
    switch (options.output) {
      case ChildOptions::Output::Closed: close(1); break;
      case ChildOptions::Output::DevFull: dup2(open("/dev/full", O_WRONLY), 1); break;
      default: dup2(outPipe[1], 1); close(outPipe[0]); close(outPipe[1]); break;
    }
    // clang-format on
    dup2(errPipe[1], 2);
    close(errPipe[0]);
    close(errPipe[1]);
    Exec(argv);
  }

  ChildResult result;
  // The parent must drop its own copies of the write ends, or read would never report end of file
  // and the loop below would not finish.
  close(errPipe[1]);
  if (inPipe[0] >= 0) close(inPipe[0]);  // the write end stays open and silent until the end
  if (outIsPipe) close(outPipe[1]);
  int outFd = outIsPipe ? outPipe[0] : -1;
  int errFd = errPipe[0];
  char chunk[4096];
  while (outFd >= 0 || errFd >= 0) {
    // poll skips a negative descriptor and sets its revents to 0, so a finished stream can keep
    // its slot.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n <= 0) {
        close(fds[i].fd);
        (i == 0 ? outFd : errFd) = -1;
        continue;
      }
      if (i == 1) {
        result.err.append(chunk, static_cast<size_t>(n));
        continue;
      }
      result.out.append(chunk, static_cast<size_t>(n));
      if (options.output == ChildOptions::Output::PipeClosedAfterFirstLine &&
          result.out.find('\n') != std::string::npos) {
        // One read may carry more than the first line: "a\nbc" is cut to "a\n".
        result.out.resize(result.out.find('\n') + 1);
        close(outFd);  // the reader goes away: later writes fail with EPIPE
        outFd = -1;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (inPipe[1] >= 0) close(inPipe[1]);
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

std::string CaptureCommand(const std::vector<std::string>& argv) {
  ChildResult r = RunChild(argv);
  if (!r.exited || r.exitCode != 0) throw std::runtime_error("command failed: " + argv[0] + " " + r.err);
  return r.out;
}
