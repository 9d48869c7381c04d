// The moves added to a finished JSON file's context: where the key goes, and
// that a file the step cannot use is left as it was.
#include "sweep/Host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(RecordMoves, AddsTheMovesAsTheContextsFirstKey) {
  const std::string path = ::testing::TempDir() + "host_test_" + std::to_string(getpid()) + ".json";
  // As Google Benchmark writes it: the context first, two spaces per level.
  const std::string written =
      "{\n  \"context\": {\n    \"date\": \"2026-01-01\",\n    \"kind strstr\": \"library\"\n  },\n"
      "  \"benchmarks\": [\n    {\n      \"name\": \"plan/finstr\"\n    }\n  ]\n}\n";
  const std::string expected =
      "{\n  \"context\": {\n    \"processor moves\": \"17\",\n    \"date\": \"2026-01-01\",\n"
      "    \"kind strstr\": \"library\"\n  },\n"
      "  \"benchmarks\": [\n    {\n      \"name\": \"plan/finstr\"\n    }\n  ]\n}\n";
  struct {
    std::string before;
    bool recorded;
    std::string after;
    const char* what;
  } const cases[] = {
      {written, true, expected, "a file of the run"},
      {"{\n  \"benchmarks\": []\n}\n", false, "{\n  \"benchmarks\": []\n}\n", "no context: left as it was"},
      {"", false, "", "an empty file: left as it was"},
  };
  for (const auto& c : cases) {
    Write(path, c.before);
    EXPECT_EQ(host::RecordMoves(path, 17), c.recorded) << c.what;
    EXPECT_EQ(Read(path), c.after) << c.what;
  }
  std::remove(path.c_str());

  // No file: nothing is made.
  EXPECT_FALSE(host::RecordMoves(path, 1));
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_FALSE(std::ifstream(path + ".moves").good());
}

}  // namespace
