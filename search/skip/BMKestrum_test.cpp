/*
 * Checks BMKestrum against hand-written results and, on random input, against FirstOccurrence. The
 * same table also runs through FirstOccurrence, so a wrong row or reference shows up apart from a
 * wrong search. Expected values are 0-based offsets, with None standing for a null result.
 */
#include "search/skip/BMKestrum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/BenchText.h"
#include "search/skip/KestrumChecks_test.h"
#include "testsupport/reference/KestrumReference.h"

using reference::FirstOccurrence;
using namespace kestrum_checks;

namespace {

// In the "abcabd"/"abd" row the entries are a=2, b=1, d=0 and 3 for the rest: q starts at 2 on
// 'c', moves to 5 on 'd', and the backward compare gives 5-2 = 3.
const std::vector<Case> Cases = {
    {SearchText, ShortPattern, 2619},
    {SearchText, ShortPatternCi, None},  // no capital W in the text
    {SearchText, LongPatternCi, None},
    {SearchText, LongPattern, 2616},
    {"", "", None},
    {"abc", "", None},  // the empty pattern gives null, not the text
    {"", "a", None},
    {"ab", "abcd", None},   // text shorter than the pattern: scan never starts
    {"abc", "abcd", None},  // the scan reads only the terminator
    {"abc", "c", 2},
    {"abc", "bc", 1},
    {"abc", "abc", 0},
    {"a", "a", 0},
    {"aaaa", "aa", 0},
    {"abcabd", "abd", 3},
    {"abcabc", "cab", 2},
    {"xAbC", "abc", None},  // bytes compare exactly
    {"xabc", "ABC", None},
    {"zz wINgs", ShortPatternCi, None},
    {"\xC0\xE0", "\xE0", 1},
    {"\xE0", "\xC0", None},
};

TEST(KestrumReferenceExact, AgreesWithTheLiteralTable) { ExpectTable(Cases, FirstOccurrence); }

TEST(BMKestrum, LiteralTable) { ExpectTable(Cases, BMKestrum); }

// Compares addresses, since the result must point into the caller's own text.
TEST(BMKestrum, BenchInputsInPlace) {
  EXPECT_EQ(BMKestrum(SearchText, ShortPattern), SearchText + 2619);
  EXPECT_EQ(BMKestrum(SearchText, ShortPatternCi), nullptr);
}

TEST(BMKestrum, LiteralTableWithPadding) { ExpectTableWithPadding(Cases, BMKestrum); }

TEST(BMKestrum, LiteralTableAgainstGuardPages) { ExpectTableAgainstGuardPages(Cases, BMKestrum); }

// 0xC0 is negative as a signed char, so it would index before the shift table if bytes were not
// read as unsigned.
TEST(BMKestrum, RandomAgainstGuardPages) {
  ExpectRandomAgainstGuardPages(BMKestrum, FirstOccurrence, "ab\xC0", AsItIs);
}

// Pairs such as a/A and 0xC0/0xE0 differ only in bit 5, so any case folding would show as a
// mismatch.
TEST(BMKestrum, RandomAgainstReference) {
  const std::string alphabets[] = {"ab", "abc", "abAB\xC0\xE0"};
  ExpectRandomAgainstReference(BMKestrum, FirstOccurrence, alphabets, AsItIs);
}

}  // namespace
