#include "console/WaitKey.h"

#include "platform/keyboard.h"

int WaitKey() {
  if (!BeginKeyWait()) return -1;
  // The first poll comes after the first sleep; each sleep lets the poll yield.
  do {
    SleepMilliseconds(1);
  } while (!KeyWaiting());
  int key = ReadKey();
  EndKeyWait();
  return key;
}
