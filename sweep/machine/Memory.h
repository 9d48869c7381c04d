#pragma once
// The memory this machine has to spare, which bounds the sweep's largest
// synthetic text (Machine.h) and the user's file (inputs/TextFile.h).
#include <cstdint>

// The memory the kernel reports as available (MemAvailable in /proc/meminfo,
// else sysconf's available pages), in bytes; -1 when neither tells.
int64_t AvailableMemory();
