#include "search/scan/finstr.h"

#include <gtest/gtest.h>
