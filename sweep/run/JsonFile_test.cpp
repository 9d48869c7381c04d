// The JSON file written once the run is over: nothing reaches the file
// before the end, and then the context, with the key only the end knew,
// comes before the cases, as Google Benchmark's JSON reporter writes them;
// the sweep's record follows the cases.
#include "sweep/run/JsonFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(JsonFile, WritesTheContextWithTheLastKeysBeforeTheCasesAtTheEnd) {
  std::ostringstream file;
  int asked = 0;
  sweep::JsonFile json([&asked] {
    ++asked;
    benchmark::AddCustomContext("json file test key", "17");
  });
  json.SetOutputStream(&file);
  std::ostringstream errors;
  json.SetErrorStream(&errors);

  ASSERT_TRUE(json.ReportContext(benchmark::BenchmarkReporter::Context()));
  benchmark::BenchmarkReporter::Run run;
  run.run_name.function_name = "plan/finstr";
  run.iterations = 1;
  json.ReportRuns({run});
  run.run_name.function_name = "plan/InstrQX";
  json.ReportRuns({run});
  EXPECT_EQ(file.str(), "") << "written before the run was over";
  EXPECT_EQ(asked, 0);

  json.Finalize();
  EXPECT_EQ(asked, 1);
  const std::string text = file.str();
  const std::size_t context = text.find("\"context\": {");
  const std::size_t key = text.find("\"json file test key\": \"17\"");
  const std::size_t cases = text.find("\"benchmarks\": [");
  const std::size_t first = text.find("\"name\": \"plan/finstr\"");
  const std::size_t second = text.find("\"name\": \"plan/InstrQX\"");
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_EQ(context, text.find('{') + 4) << "the context opens the file";
  EXPECT_LT(context, key);
  EXPECT_LT(key, cases);
  EXPECT_LT(cases, first);
  EXPECT_LT(first, second);
  const std::size_t record = text.find("\"searchsweep\": {");
  EXPECT_LT(second, record) << "the sweep's record after the cases";
  EXPECT_EQ(text.find("\n  ],\n"), text.rfind("\n  ],\n")) << "the cases' list closed once";
  EXPECT_LT(text.find("\n  ],\n"), record);
  EXPECT_EQ(text.substr(text.size() - 7), "\n  }\n}\n") << "closed once, at the end";
}

}  // namespace
