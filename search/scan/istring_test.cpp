#include "search/scan/istring.h"

#include <gtest/gtest.h>
