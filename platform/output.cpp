#include "platform/output.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// First write fault worth reporting: an errno value, or -1 for a short write.
int FirstWriteFault = 0;
uint32_t ShortWriteWanted = 0;
uint32_t ShortWriteDone = 0;
}  // namespace

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

uint32_t WriteStandardOutput(const char* bytes, uint32_t count) {
  ssize_t written = write(STDOUT_FILENO, bytes, count);
  if (written < 0) {
    int fault = errno;
    // A reader that went away or an output closed before we started are not
    // faults of the run: the report simply has nowhere to go.
    if (fault != EPIPE && fault != EBADF && FirstWriteFault == 0) FirstWriteFault = fault;
    return 0;
  }
  if (static_cast<uint32_t>(written) < count && FirstWriteFault == 0) {
    FirstWriteFault = -1;
    ShortWriteWanted = count;
    ShortWriteDone = static_cast<uint32_t>(written);
  }
  return static_cast<uint32_t>(written);
}

void ExitProcess(int code) {
  if (FirstWriteFault > 0) {
    std::fprintf(stderr, "searchbench: writing the report failed: %s\n", std::strerror(FirstWriteFault));
    std::_Exit(1);
  }
  if (FirstWriteFault < 0) {
    std::fprintf(stderr, "searchbench: writing the report failed: short write (%u of %u bytes)\n", ShortWriteDone,
                 ShortWriteWanted);
    std::_Exit(1);
  }
  std::_Exit(code);
}
