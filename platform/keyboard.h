#pragma once
// Key input from standard input, for the wait at the end of the run.
//
// A wait is bracketed by BeginKeyWait and EndKeyWait. On a terminal the
// bracket discards pending input, turns off only canonical mode and echo, and
// makes SIGINT, SIGTERM, SIGHUP and SIGQUIT restore the terminal's settings
// before they end the process as they normally would.

// Starts a wait. Returns false, changing nothing, when standard input is not a
// terminal (a file, /dev/null, a pipe, a closed descriptor): no key can come.
bool BeginKeyWait();

// True when a byte can be read without blocking.
bool KeyWaiting();

// Reads one byte and returns it (0 to 255), or -1 if nothing could be read.
int ReadKey();

// Restores the terminal settings and signal dispositions that BeginKeyWait found.
void EndKeyWait();

// Sleeps for the given number of milliseconds (lets the poll loop yield).
void SleepMilliseconds(unsigned milliseconds);
