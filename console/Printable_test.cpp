// The display form of bytes: it must stay valid UTF-8 and unambiguous
// whatever bytes a text or a user gives, since the sweep's JSON file carries
// it and the reporter reads it back; at the edges of UTF-8 the first and last
// valid sequence of each length stays as it is, the nearest invalid one is
// escaped byte by byte; a test's message escapes every byte past ASCII.
#include "console/Printable.h"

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
      {"\xd0\xbd\xd0\xb5", "\xd0\xbd\xd0\xb5"},                     // Cyrillic, whole
      {"\xe7\x89\x88\xe6\x9c\xac", "\xe7\x89\x88\xe6\x9c\xac"},     // Chinese, whole
      {"ab\xd0", "ab\\xd0"},                                        // a sequence cut by the end
      {"\x89\xe7\x88\xe6\x9c\xac", "\\x89\\xe7\\x88\xe6\x9c\xac"},  // cut at the start
      {"\xc0\x80", "\\xc0\\x80"},                                   // overlong
      {"\xe0\x9f\x88", "\\xe0\\x9f\\x88"},                          // overlong, three bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                          // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},                 // past U+10FFFF
      {"\xff\x7f", "\\xff\\x7f"},
  };
  for (const Row& row : rows) EXPECT_EQ(Printable(row.bytes, Utf8::Kept), row.shown) << row.shown;
}

TEST(Printable, KeepsEveryValidSequenceLengthAndEscapesItsNeighbours) {
  struct Row {
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"\x20\x7e", "\x20\x7e"},  // the printable ASCII ends
      {"\x1f\x7f", "\\x1f\\x7f"},
      {"\xc2\x80", "\xc2\x80"},                      // U+0080
      {"\xdf\xbf", "\xdf\xbf"},                      // U+07FF
      {"\xc1\xbf", "\\xc1\\xbf"},                    // overlong
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},              // U+0800
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},              // U+D7FF, before the surrogates
      {"\xee\x80\x80", "\xee\x80\x80"},              // U+E000, after them
      {"\xef\xbf\xbf", "\xef\xbf\xbf"},              // U+FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},      // U+1F600, four bytes
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},      // U+10000
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},      // U+10FFFF
      {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},  // overlong, four bytes
      {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},  // past U+10FFFF by its first byte
      {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},           // four bytes cut to three
      {"\xf0\x9f\x98"
       "a",
       "\\xf0\\x9f\\x98a"},                                                      // three and an ASCII byte
      {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},  // two in a row
      {"a\xe4\xb8\x8d"
       "b",
       "a\xe4\xb8\x8d"
       "b"},
  };
  for (const Row& row : rows) EXPECT_EQ(Printable(row.bytes, Utf8::Kept), row.shown) << row.shown;
}

TEST(Printable, EscapedShowsEveryBytePastAsciiAsItsValue) {
  struct Row {
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"plain text", "plain text"},
      {"back\\slash \"quote\"\t", "back\\\\slash \\x22quote\\x22\\x09"},
      {std::string("zero\0byte", 9), "zero\\x00byte"},
      {"\xd0\xbd\xd0\xb5", "\\xd0\\xbd\\xd0\\xb5"},  // Cyrillic, whole: its bytes
      {"\xc0\x80\xff", "\\xc0\\x80\\xff"},
  };
  for (const Row& row : rows) EXPECT_EQ(Printable(row.bytes, Utf8::Escaped), row.shown) << row.shown;
}

}  // namespace
