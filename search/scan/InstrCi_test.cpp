#include "search/scan/InstrCi.h"

#include <gtest/gtest.h>
