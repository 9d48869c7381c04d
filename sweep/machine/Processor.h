#pragma once
// The processor's name as CPUID's brand string gives it (leaves 0x80000002 to
// 0x80000004), for a record's context and a program's report line.
#include <string>

// The brand string without its padding; "unnamed processor" when the
// processor gives none.
std::string ProcessorName();
