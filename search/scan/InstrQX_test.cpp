#include "search/scan/InstrQX.h"

#include <gtest/gtest.h>
