#pragma once
// Scheduling priority of the whole process around a timed block. No result is
// examined: as a normal user the raise fails and the run goes on unchanged.

// Raises the process to nice -10, the stand-in for a high priority class.
void SetHighPriority();
// Puts the process back to nice 0, the normal class, whatever it was before.
void SetNormalPriority();
