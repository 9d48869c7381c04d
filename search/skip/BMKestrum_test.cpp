#include "search/skip/BMKestrum.h"

#include <gtest/gtest.h>
