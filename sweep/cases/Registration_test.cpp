// The display form of needles and paths in the run's context: it must stay
// valid UTF-8 and unambiguous whatever bytes a text or a user gives, since
// the JSON file carries it and the reporter reads it back.
#include "sweep/cases/Registration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesWhatIsNotPrintableOrNotWholeUtf8) {
  struct Row {
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"plain text", "plain text"},
      {"tab\tnl\n", "tab\\x09nl\\x0a"},
      {"back\\slash \"quote\"", "back\\\\slash \\x22quote\\x22"},
      {std::string("zero\0byte", 9), "zero\\x00byte"},
      {"\xd0\xbd\xd0\xb5", "\xd0\xbd\xd0\xb5"},              // Cyrillic, whole
      {"\xe7\x89\x88\xe6\x9c\xac", "\xe7\x89\x88\xe6\x9c\xac"},  // Chinese, whole
      {"ab\xd0", "ab\\xd0"},                                  // a sequence cut by the end
      {"\x89\xe7\x88\xe6\x9c\xac", "\\x89\\xe7\\x88\xe6\x9c\xac"},  // cut at the start
      {"\xc0\x80", "\\xc0\\x80"},                             // overlong
      {"\xe0\x9f\x88", "\\xe0\\x9f\\x88"},                    // overlong, three bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                    // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},           // past U+10FFFF
      {"\xff\x7f", "\\xff\\x7f"},
  };
  for (const Row& row : rows) EXPECT_EQ(sweep::Printable(row.bytes), row.shown) << row.shown;
}

}  // namespace
