#include "search/skip/BMiKestrum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/BenchText.h"
#include "search/skip/KestrumChecks_test.h"
#include "testsupport/reference/KestrumReference.h"

using reference::FirstOccurrenceFolded;
using namespace kestrum_checks;

namespace {

const std::vector<Case> Cases = {
    {SearchText, ShortPatternCi, 2619},
    {SearchText, LongPatternCi, 2619},
    {SearchText, ShortPattern, 2619},
    {SearchText, LongPattern, 2616},
    {"", "", None},
    {"abc", "", None},  // the empty pattern gives null, not the text
    {"", "a", None},
    {"", "A", None},
    {"ab", "abcd", None},   // text shorter than the pattern: scan never starts
    {"abc", "abcd", None},  // the scan reads only the terminator
    {"abc", "c", 2},
    {"abc", "bc", 1},
    {"abc", "abc", 0},
    {"aaaa", "aa", 0},
    {"abcabd", "abd", 3},
    {"xAbC", "abc", 1},  // capitals in the text, the last one under the scan
    {"xabc", "ABC", 1},  // capitals in the pattern
    {"abcD", "ABCd", 0},
    {"zz wINgs", ShortPatternCi, 3},
    {"ab", "B", 1},
    {"Z", "z", 0},  // the capitals' bounds fold, both ways
    {"z", "Z", 0},
    {"A", "a", 0},
    {"xZ", "z", 1},  // a capital under the scan at the pattern's last byte
    {"xz", "Z", 1},
    {"\x5B", "\x7B", None},  // [ and {: folding covers the capitals alone
    {"\x7B", "\x5B", None},
    {"\x40", "\x60", None},  // @ and `
    {"\x60", "\x40", None},
    {"\xC0", "\xE0", None},  // no folding above 0x7F
    {"\xE0", "\xC0", None},
    {"x\x40\x5B", "\x60\x7B", None},
    {"x\xC0\xE0", "\xC0\xE0", 1},
};

TEST(KestrumReferenceFolded, AgreesWithTheLiteralTable) { ExpectTable(Cases, FirstOccurrenceFolded); }

TEST(BMiKestrum, LiteralTable) { ExpectTable(Cases, BMiKestrum); }

TEST(BMiKestrum, BenchInputsInPlace) {
  EXPECT_EQ(BMiKestrum(SearchText, ShortPatternCi), SearchText + 2619);
  EXPECT_EQ(BMiKestrum(SearchText, LongPatternCi), SearchText + 2619);
  EXPECT_EQ(BMiKestrum(SearchText, ShortPattern), SearchText + 2619);
  EXPECT_EQ(BMiKestrum(SearchText, LongPattern), SearchText + 2616);
}

TEST(BMiKestrum, LiteralTableWithPadding) { ExpectTableWithPadding(Cases, BMiKestrum); }

TEST(BMiKestrum, LiteralTableAgainstGuardPages) { ExpectTableAgainstGuardPages(Cases, BMiKestrum); }

// Flips the letter case of some ASCII letters, so that planted patterns match
// only after folding.
std::string FlipSomeCase(std::mt19937& rng, std::string s) {
  for (char& ch : s) {
    if (((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') && rng() % 2) ch ^= 0x20;
  }
  return s;
}

// The bytes on both sides of every bound of the fold: the capitals' first and
// last and their neighbours, their small letters and theirs, and bytes above
// 0x7F whose bit 5 differs (which must not fold).
const char FoldEdges[] = "@AZ[`az{\x7F\x80\xA0\xC0\xE0\xDF\xFF";

TEST(BMiKestrum, RandomAgainstGuardPages) {
  ExpectRandomAgainstGuardPages(BMiKestrum, FirstOccurrenceFolded, FoldEdges, FlipSomeCase);
}

TEST(BMiKestrum, RandomAgainstReference) {
  const std::string alphabets[] = {"aAbB", "aAzZ@[`{", FoldEdges};
  ExpectRandomAgainstReference(BMiKestrum, FirstOccurrenceFolded, alphabets, FlipSomeCase);
}

}  // namespace
