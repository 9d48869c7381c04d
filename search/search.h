#pragma once
// Every search routine of the library. Each header states its routine's
// contract: arguments, result codes, and what it never reads.
#include "search/pair/PairBlock.h"
#include "search/scan/InStringV.h"
#include "search/scan/InstrCi.h"
#include "search/scan/InstrQX.h"
#include "search/scan/finstr.h"
#include "search/scan/istring.h"
#include "search/skip/BMKestrum.h"
#include "search/skip/BMiKestrum.h"
#include "search/skip/BoyerMoore.h"
