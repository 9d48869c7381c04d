// The sweep's record: its JSON strings stay valid whatever bytes a name or
// path holds, and a case's record carries what registration, preparation
// and its runs gave it.
#include "sweep/cases/CaseRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sweep::record::JsonString;

TEST(CaseRecord, JsonStringEscapesAndReplacesWhatIsNotUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\n\t\x01\x7f", 4), "\"\\u000a\\u0009\\u0001\\u007f\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80\""},
      {"\xff", "\"\xef\xbf\xbd\""},                     // never a UTF-8 byte
      {"\xc3", "\"\xef\xbf\xbd\""},                     // cut short at the end
      {"\xc3(", "\"\xef\xbf\xbd(\""},                   // cut short by an ASCII byte
      {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},     // overlong
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate
      {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << sweep::record::Hex(c.in);
}

TEST(CaseRecord, ACaseRecordHoldsItsNeedlesBytesAnswerAndRuns) {
  namespace record = sweep::record;
  record::Open("memmem/found/n2/64", {"memmem", "library", "exact", "found", "synthetic", "", "n2",
                                      std::string("\0\xff", 2), 64, false});
  record::Open("memmem/found/n9/64", {"memmem", "library", "exact", "found", "synthetic", "", "n9", "x", 64, false});
  record::Prepared("memmem/found/n2/64", 62, 64);
  record::Ended("memmem/found/n2/64", {{{{"cycles/call", 10.5}}, "", ""}, {{{"cycles/call", 12}}, "", ""}}, {});
  // The aggregates' call keeps the repetitions recorded before it.
  record::Ended("memmem/found/n2/64", {{{{"cycles/call", 10.5}}, "", "min"}},
                {{"repeated", 0.25, true}, {"one-off", -1, false}});
  const std::string json = record::RunJson();
  EXPECT_NE(json.find("\"format\": 2"), std::string::npos) << json;
  const std::size_t at = json.find("{\"name\": \"memmem/found/n2/64\"");
  ASSERT_NE(at, std::string::npos) << json;
  const std::string one = json.substr(at, json.find('\n', at) - at);
  for (const char* field :
       {"\"needle\": \"n2\"", "\"needle_hex\": \"00ff\"", "\"needle_display\": \"\\\\x00\\\\xff\"", "\"occurrences\": \"first\"", "\"answer\": 62",
        "\"bytes_read\": 64", "\"repetitions\": [{\"cycles/call\": 10.5}, {\"cycles/call\": 12}]",
        "\"aggregates\": {\"min\": {\"cycles/call\": 10.5}}", "\"error\": null",
        "\"noise\": {\"repeated\": {\"spread\": 0.25, \"noisy\": true}, \"one-off\": {\"spread\": null, \"noisy\": false}}"})
    EXPECT_NE(one.find(field), std::string::npos) << field << " in " << one;
  EXPECT_EQ(json.find("memmem/found/n9/64"), std::string::npos) << "a case that never ran has no record";
}

}  // namespace
