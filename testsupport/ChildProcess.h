#pragma once
// Runs a program with its standard descriptors arranged by the test, and
// collects what it wrote and how it ended.
#include <string>
#include <vector>

struct ChildOptions {
  enum class Input { DevNull, Closed, Pipe };
  enum class Output { Pipe, Closed, DevFull, PipeClosedAfterFirstLine };
  Input input = Input::DevNull;
  Output output = Output::Pipe;
};

struct ChildResult {
  std::string out;  // standard output (up to the first line for PipeClosedAfterFirstLine)
  std::string err;  // standard error
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
};

// Runs argv[0] with the given arguments; blocks until it ends.
ChildResult RunChild(const std::vector<std::string>& argv, ChildOptions options = {});

// Runs a shell-free command and returns its standard output (for nm and the like).
std::string CaptureCommand(const std::vector<std::string>& argv);
