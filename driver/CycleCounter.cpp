/*
 * Defines once the cells that every inlined timing block shares.
 */
#include "driver/CycleCounter.h"

int32_t LoopCount = 0;
volatile uint32_t LoopCounter = 0;
int64_t CycleCount = 0;
