#include "search/skip/BMiKestrum.h"

#include <gtest/gtest.h>
