#include "search/skip/BoyerMoore.h"

#include <gtest/gtest.h>
