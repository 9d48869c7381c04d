#include "search/scan/InStringV.h"

#include <gtest/gtest.h>
