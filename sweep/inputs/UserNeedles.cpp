// The needles for the user's own text (UserNeedles.h).
#include "sweep/inputs/UserNeedles.h"

#include <algorithm>
#include <cstddef>

#include "console/Printable.h"
#include "sweep/inputs/Quote.h"
#include "sweep/inputs/TextFile.h"

namespace sweep {

// Both sources end up in two parallel lists, needles and origins, matched by index, so the
// duplicate pass at the end treats given needles and the rule's alike. out is returned only when
// nothing was refused, so a caller never gets a partial set.
std::optional<UserNeedles> NeedlesForText(const std::vector<NeedleArgument>& given, std::string_view text,
                                          const std::string& path, std::string& error) {
  struct Given {
    std::string bytes, origin;
  };
  std::vector<Given> listed;
  for (const NeedleArgument& a : given) {
    if (!a.file) {
      listed.push_back({a.value, "--sweep_needle number " + std::to_string(a.number)});
      continue;
    }
    // All needle files are read before any needle is checked, so an unreadable file is reported
    // even when an earlier needle is bad. The reader's message is passed on as it stands.
    const auto lines = ReadNeedleFile(a.value, error);
    if (!lines) return std::nullopt;
    for (const FileNeedle& n : *lines)
      listed.push_back(
          {n.bytes, "line " + std::to_string(n.line) + " of needle file '" + Printable(a.value, Utf8::Kept) + "'"});
  }
  for (const Given& g : listed) {
    const std::string problem = NeedleProblem(g.bytes, static_cast<int64_t>(text.size()));
    if (!problem.empty()) {
      error = g.origin + " (" + Quote(g.bytes) + "): " + problem;
      return std::nullopt;
    }
  }
  UserNeedles out;
  std::vector<ChosenNeedle> needles;
  std::vector<std::string> origins;
  // An empty `given` leaves `listed` empty, so the checks above pass without doing anything and
  // the rule takes over.
  if (!given.empty()) {
    for (const Given& g : listed) {
      needles.push_back({"", g.bytes});
      origins.push_back(g.origin);
    }
  } else {
    needles = ChooseNeedles(text);
    const std::vector<LeftOutNeedle> leftOut = LeftOutNeedles(text, needles);
    if (needles.empty()) {
      std::vector<std::string> reasons;
      // The absent needle is made from p16: its reason repeats p16's.
      for (const LeftOutNeedle& n : leftOut)
        if (n.name != "none" && std::find(reasons.begin(), reasons.end(), n.reason) == reasons.end())
          reasons.push_back(n.reason);
      error = "the needle rule finds no needle in '" + Printable(path, Utf8::Kept) + "': ";
      for (std::size_t i = 0; i < reasons.size(); ++i) error += (i ? "; " : "") + reasons[i];
      error += ". Give needles with --sweep_needle=S or --sweep_needle_file=F";
      return std::nullopt;
    }
    // These notes go in before those on repeats, so notes and context share an index over the
    // left-out needles.
    for (const LeftOutNeedle& n : leftOut) {
      out.notes.push_back("the needle rule gives no needle '" + n.name + "' for this file: " + n.reason);
      out.context.push_back({"no needle file/" + n.name, n.reason});
    }
    for (const ChosenNeedle& n : needles) origins.push_back("the rule's " + n.name);
  }
  std::vector<std::string> bytes;
  for (const ChosenNeedle& n : needles) bytes.push_back(n.bytes);
  // Each entry is the index of the earliest needle with the same bytes: cat, dog, cat, eel give 0,
  // 1, 0, 3, so only the third is dropped.
  const std::vector<std::size_t> first = FirstWithSameBytes(bytes);
  for (std::size_t i = 0; i < needles.size(); ++i) {
    if (first[i] != i) {
      out.notes.push_back(origins[i] + " (" + Quote(needles[i].bytes) + ") is the same needle as " +
                          origins[first[i]] + ": it runs once");
      continue;
    }
    out.needles.push_back(needles[i]);
    // The size is taken after the push, so names count kept needles without gaps: in that example
    // eel, given fourth, becomes needle3.
    if (!given.empty()) out.needles.back().name = "needle" + std::to_string(out.needles.size());
  }
  return out;
}

}  // namespace sweep
