// The display form of needles and paths at the edges of UTF-8: the first and
// last valid sequence of each length stays as it is, the nearest invalid one
// is escaped byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "sweep/cases/Registration.h"

namespace {

TEST(Printable, KeepsEveryValidSequenceLengthAndEscapesItsNeighbours) {
  struct Row {
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"\x20\x7e", "\x20\x7e"},                                           // the printable ASCII ends
      {"\x1f\x7f", "\\x1f\\x7f"},
      {"\xc2\x80", "\xc2\x80"},                                           // U+0080
      {"\xdf\xbf", "\xdf\xbf"},                                           // U+07FF
      {"\xc1\xbf", "\\xc1\\xbf"},                                         // overlong
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},                                   // U+0800
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},                                   // U+D7FF, before the surrogates
      {"\xee\x80\x80", "\xee\x80\x80"},                                   // U+E000, after them
      {"\xef\xbf\xbf", "\xef\xbf\xbf"},                                   // U+FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},                           // U+1F600, four bytes
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},                           // U+10000
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},                           // U+10FFFF
      {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},                       // overlong, four bytes
      {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},                       // past U+10FFFF by its first byte
      {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},                                // four bytes cut to three
      {"\xf0\x9f\x98" "a", "\\xf0\\x9f\\x98a"},                           // three and an ASCII byte
      {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},  // two in a row
      {"a\xe4\xb8\x8d" "b", "a\xe4\xb8\x8d" "b"},
  };
  for (const Row& row : rows) EXPECT_EQ(sweep::Printable(row.bytes), row.shown) << row.shown;
}

}  // namespace
