#pragma once
// Raw standard output and the process exit.
//
// Writes are never buffered or translated. A write that fails or comes up
// short is remembered (unless the reader closed the pipe, EPIPE, or standard
// output was closed from the start, EBADF), and ExitProcess then reports it
// on standard error and exits with status 1 instead of the code it was given.
#include <cstdint>

// Makes SIGPIPE harmless, so a closed pipe makes writes fail instead of
// killing the process in the middle of a measurement. Call once at start.
void IgnoreBrokenPipe();

// Exactly one write(2) of count bytes on descriptor 1. Returns the count the
// system reported written, 0 when the write failed.
uint32_t WriteStandardOutput(const char* bytes, uint32_t count);

// Ends the process: with code, or with 1 after one line on standard error if a
// write to standard output failed for a reason other than EPIPE or EBADF.
[[noreturn]] void ExitProcess(int code);
