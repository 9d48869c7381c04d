/*
 * Compares Quote's whole output with a table of expected strings, so the escaping, the cut and the
 * count of bytes left out are checked together.
 */
#include "sweep/inputs/Quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sweep::Quote;

TEST(Quote, CutsLongTextAndSaysHowMuch) {
  // Exactly at the limit nothing is left over, so no suffix follows the closing quote.
  const std::string longest(sweep::QuoteBytes, 'a');
  // "д" is two bytes: the one that would straddle the cut starts the rest.
  const std::string straddling = std::string(sweep::QuoteBytes - 1, 'b') + "\xd0\xb4" + "cc";
  // The straddling text has 67 bytes: the cut steps back from 64 to 63, leaving 4.
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"", "''"},
      {"it's \"$HOME\"", "'it's \\x22$HOME\\x22'"},
      {longest, "'" + longest + "'"},
      {longest + "z", "'" + longest + "'... (1 byte more not shown)"},
      {std::string(407571, 'x'), "'" + std::string(sweep::QuoteBytes, 'x') + "'... (407507 bytes more not shown)"},
      {straddling, "'" + std::string(sweep::QuoteBytes - 1, 'b') + "'... (4 bytes more not shown)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quote(c.bytes), c.shown) << c.bytes.size();
}

}  // namespace
