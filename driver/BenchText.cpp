/*
 * Builds the text from one shared opening, so near misses and the match have identical lead-ins.
 */
#include "driver/BenchText.h"

// Ends in "have ", so LongPattern matches "ve w" in each sentence and fails at the "o" of "wongs".
#define WALRUS_OPENING                                                                        \
  "The time has come the walrus said to speak of many things, of birds and bugs and ceiling " \
  "wax, of cabbages and kings. And if the sea is boiling hot and whether pigs have "
#define WONGS WALRUS_OPENING "wongs "

// 14 * 175 + 169 + 42 = 2661, plus the terminator.
alignas(16) const char SearchText[2662] =
    WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WONGS WALRUS_OPENING
    "wings and fly like elephants in the sky...";

const char ShortPattern[6] = "wings";
const char ShortPatternCi[6] = "Wings";
const char LongPatternCi[40] = "Wings and fly like elephants in the sky";
const char LongPattern[43] = "ve wings and fly like elephants in the sky";
