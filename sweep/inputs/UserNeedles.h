#pragma once
// The needles the user's own text is searched for: those given on the
// command line, or the needle rule's (Needles.h) when none is given.
//
// Given needles are taken in command-line order, a needle file's lines in
// their order (ReadNeedleFile), each checked against the text's length
// (NeedleProblem) before any is kept; the first bad one refuses the run,
// named by where it came from ("--sweep_needle number 2", "line 3 of needle
// file 'F'"). The rule's needles are those ChooseNeedles gives; each needle
// of the rule the text cannot give is told to the user and recorded for the
// run's context, and a text that gives none of them is refused. A needle
// whose bytes repeat an earlier one (given twice, or two of the rule's that
// fall on the same bytes) is kept once, under the first one's place.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sweep/inputs/Needles.h"

namespace sweep {

// A needle as the command line gave it: its bytes (--sweep_needle=S), or a
// file of needles, one per line (--sweep_needle_file=F). `number` counts the
// flags of its own kind from 1, for messages.
struct NeedleArgument {
  bool file = false;
  std::string value;
  int number = 0;
};

struct UserNeedles {
  // Each once, in order: the given ones named needle1, needle2, ...; the
  // rule's under the rule's names.
  std::vector<ChosenNeedle> needles;
  // Lines for the user, in the order they arose: each of the rule's needles
  // left out and why, each needle kept once.
  std::vector<std::string> notes;
  // The run's context pairs: "no needle file/NAME" and why, for each of the
  // rule's needles the text cannot give.
  std::vector<std::pair<std::string, std::string>> context;
};

// The needles for `text`, the user's file read from `path` (named in
// messages as given, UTF-8 kept): from `given`, or the rule's when `given` is
// empty. Nullopt with `error` set to the refusal's message when a needle
// file cannot be read, a given needle cannot be searched for in the text, or
// the rule finds no needle.
std::optional<UserNeedles> NeedlesForText(const std::vector<NeedleArgument>& given, std::string_view text,
                                          const std::string& path, std::string& error);

}  // namespace sweep
