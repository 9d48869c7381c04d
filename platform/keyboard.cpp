#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <ctime>

namespace {
// The settings found at the start of the wait; written before any handler
// that reads them is installed.
termios SavedSettings;
volatile sig_atomic_t SettingsChanged = 0;

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction SavedActions[sizeof EndingSignals / sizeof EndingSignals[0]];

// Restores the terminal, then lets the signal end the process as it would
// have: back to the default action and raised again (it is delivered as soon
// as this handler returns, since it is blocked while the handler runs).
void RestoreAndReraise(int signal) {
  if (SettingsChanged) (void)tcsetattr(STDIN_FILENO, TCSANOW, &SavedSettings);
  std::signal(signal, SIG_DFL);
  (void)raise(signal);
}
}  // namespace

bool BeginKeyWait() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &SavedSettings) != 0) return false;

  struct sigaction action = {};
  action.sa_handler = RestoreAndReraise;
  sigemptyset(&action.sa_mask);
  for (unsigned i = 0; i < sizeof EndingSignals / sizeof EndingSignals[0]; ++i)
    (void)sigaction(EndingSignals[i], &action, &SavedActions[i]);

  // Keys pressed during the run must not end the wait.
  (void)tcflush(STDIN_FILENO, TCIFLUSH);
  termios waiting = SavedSettings;
  waiting.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  SettingsChanged = 1;
  // TCSAFLUSH also drops anything that arrived since the flush above.
  (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &waiting);
  return true;
}

bool KeyWaiting() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int ReadKey() {
  unsigned char key = 0;
  return read(STDIN_FILENO, &key, 1) == 1 ? key : -1;
}

void EndKeyWait() {
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &SavedSettings);
  SettingsChanged = 0;
  for (unsigned i = 0; i < sizeof EndingSignals / sizeof EndingSignals[0]; ++i)
    (void)sigaction(EndingSignals[i], &SavedActions[i], nullptr);
}

void SleepMilliseconds(unsigned milliseconds) {
  timespec pause = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}
