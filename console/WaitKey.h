#pragma once
// Waits for one key press on the terminal and returns its byte (0 to 255).
// Keys pressed before the call are discarded. When standard input is not a
// terminal no key can ever come: returns -1 at once and reads nothing.

int WaitKey();
