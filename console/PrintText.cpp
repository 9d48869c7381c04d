/*
 * Measures the text first, so the write excludes the terminator.
 */
#include "console/PrintText.h"

#include "console/TextLength.h"
#include "platform/output.h"

uint32_t PrintText(const char* text) { return WriteStandardOutput(text, TextLength(text)); }
