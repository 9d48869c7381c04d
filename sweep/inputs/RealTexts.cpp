// The table of real texts, and their reading and cutting (RealTexts.h).
#include "sweep/inputs/RealTexts.h"

#include <fstream>
#include <new>

#include "sweep/inputs/Sha256.h"
#include "sweep/inputs/TextFile.h"

namespace {
// Ascending order matters: CutSizes appends these as they stand and starts its doubling from index
// 2, so the largest must stay there. The first is the minimum that LoadRealTexts names when a text
// is too short for any cut.
constexpr int32_t FixedCuts[] = {4096, 65536, 1048576};
}

const std::vector<RealTextSource>& RealTextSources() {
  // Built on the first call and kept, so the returned reference stays good. The order of a text's
  // paths decides its bytes: swapping two files changes the cuts and can change the checksum.
  static const std::vector<RealTextSource> sources = {
      {"english",
       "fortunes",
       {"/usr/share/games/fortunes/computers", "/usr/share/games/fortunes/cookie",
        "/usr/share/games/fortunes/definitions", "/usr/share/games/fortunes/people",
        "/usr/share/games/fortunes/science", "/usr/share/games/fortunes/songs-poems",
        "/usr/share/games/fortunes/politics"},
       "prose"},
      {"russian",
       "fortunes-ru",
       {"/usr/share/games/fortunes/ru/knowledge", "/usr/share/games/fortunes/ru/polit",
        "/usr/share/games/fortunes/ru/love", "/usr/share/games/fortunes/ru/education",
        "/usr/share/games/fortunes/ru/murphy", "/usr/share/games/fortunes/ru/life",
        "/usr/share/games/fortunes/ru/flirt", "/usr/share/games/fortunes/ru/book",
        "/usr/share/games/fortunes/ru/friendship"},
       "non-Latin prose"},
      {"chinese", "fortunes-zh", {"/usr/share/games/fortunes/chinese"}, "non-Latin prose"},
      {"csource",
       "libstdc++-12-dev",
       {"/usr/include/c++/12/bits/stl_algo.h", "/usr/include/c++/12/bits/random.h",
        "/usr/include/c++/12/bits/basic_string.h", "/usr/include/c++/12/bits/cow_string.h",
        "/usr/include/c++/12/bits/ranges_algo.h", "/usr/include/c++/12/bits/random.tcc",
        "/usr/include/c++/12/bits/regex.h", "/usr/include/c++/12/bits/locale_facets.h",
        "/usr/include/c++/12/bits/hashtable.h", "/usr/include/c++/12/bits/stl_iterator.h"},
       "source code"},
      {"elf", "libc6", {"/lib/x86_64-linux-gnu/libc.so.6"}, "machine code"},
  };
  return sources;
}

std::vector<int32_t> CutSizes(int64_t length) {
  std::vector<int32_t> sizes;
  for (int32_t size : FixedCuts)
    if (size <= length) sizes.push_back(size);
  if (length > FixedCuts[2]) {
    // The doubling is done in 64 bits, so the test of power * 2 cannot overflow. For 5000000 bytes
    // it goes 1048576, 2097152, 4194304 and stops, as 8388608 is longer than the text.
    int64_t power = FixedCuts[2];
    while (power * 2 <= length && power * 2 <= MaxIndexedLength) power *= 2;
    // From 1048577 to 2097151 bytes the loop never doubles; without this test 1048576 would be
    // listed twice.
    if (power > FixedCuts[2]) sizes.push_back(static_cast<int32_t>(power));
  }
  return sizes;
}

// Fields are gathered until their stanza ends, since Status and Version may come in either order.
// A status file that cannot be opened gives no lines and so the same "" as a package that is not
// installed.
std::string InstalledVersion(const std::string& status, std::string_view package) {
  std::ifstream in(status);
  std::string line, name, version;
  bool installed = false;
  // Stanzas are separated by empty lines; the last one may end the file.
  // A package of several architectures has a stanza for each, of one version.
  while (std::getline(in, line)) {
    if (line.empty()) {
      // A stanza that names the package but is not installed does not end the search: a later one
      // may be.
      if (name == package && installed) return version;
      // Nothing may carry over, or a stanza without a Status line would inherit the state of the
      // one before.
      name.clear();
      version.clear();
      installed = false;
    } else if (line.rfind("Package: ", 0) == 0) {
      name = line.substr(9);
    } else if (line.rfind("Version: ", 0) == 0) {
      version = line.substr(9);
    } else if (line.rfind("Status: ", 0) == 0) {
      // The space in " installed" keeps "half-installed" and "not-installed" out. The length is
      // tested first because a line such as "Status: x" has 9 characters, and 9 - 10 would wrap
      // round.
      installed = line.size() >= 10 && line.compare(line.size() - 10, 10, " installed") == 0;
    }
  }
  // The last stanza has no empty line after it to trigger the check in the loop.
  return name == package && installed ? version : "";
}

// Each source ends either as an entry of `texts` or as one reason in `leftOut`; a source that is
// left out does not stop those after it.
RealTexts LoadRealTexts(const std::vector<RealTextSource>& sources, const std::string& root,
                        const std::string& status) {
  RealTexts out;
  for (const RealTextSource& source : sources) {
    const std::string leftOut = "text " + std::string(source.name) + " left out: ";
    const std::string version = InstalledVersion(status, source.package);
    if (version.empty()) {
      out.leftOut.push_back(leftOut + "package " + std::string(source.package) +
                            " is not installed (tools/install-packages installs it)");
      continue;
    }
    std::string whole, paths;
    // Leaving the inner loop only ends the reading of files; this flag tells the outer loop to
    // drop the source. One bad file drops the whole text, since the remaining files would make
    // different bytes under the same name.
    bool complete = true;
    for (std::string_view path : source.paths) {
      // Each file as LoadTextFile reads the user's: a clear reason when it
      // is missing, unreadable or empty.
      std::string error;
      const auto file = LoadTextFile(root + std::string(path), error);
      if (!file) {
        out.leftOut.push_back(leftOut + error);
        complete = false;
        break;
      }
      // Nothing is put between files, so a cut may run across the boundary of two.
      whole.append(file->bytes, static_cast<std::size_t>(file->length));
      // The paths are recorded without `root`, as the table gives them.
      if (!paths.empty()) paths += ' ';
      paths += path;
    }
    if (!complete) continue;

    // The values follow the order of RealText's fields. The cuts and the checksum start empty and
    // are filled in below.
    RealText text{std::string(source.name),
                  std::string(source.package),
                  std::string(source.genre),
                  version,
                  paths,
                  static_cast<int64_t>(whole.size()),
                  {},
                  ""};
    // When memory runs out part way, the cuts already made go with `text`: a text is never kept
    // with some of its sizes missing.
    try {
      for (int32_t size : CutSizes(text.wholeLength))
        text.cuts.push_back({size, CopyText(std::string_view(whole).substr(0, static_cast<std::size_t>(size)))});
    } catch (const std::bad_alloc&) {
      out.leftOut.push_back(leftOut + "no memory for its cuts");
      continue;
    }
    // This must come before Largest(), which takes the last cut and is undefined when there is
    // none.
    if (text.cuts.empty()) {
      out.leftOut.push_back(leftOut + "its " + std::to_string(whole.size()) +
                            " bytes are fewer than the smallest cut (" + std::to_string(FixedCuts[0]) + ")");
      continue;
    }
    // Bytes past the largest cut do not count: of a 5000-byte text the first 4096 are hashed, so a
    // change in the last 904 leaves the checksum as it was.
    text.sha256 = Sha256Hex(text.Largest().text.View());
    out.texts.push_back(std::move(text));
  }
  return out;
}

// Needs a text with at least one cut and its checksum set, as LoadRealTexts returns them.
std::string DescribeRealText(const RealText& text) {
  std::string out = text.package + " " + text.version + ": " + text.paths + "; ";
  out += std::to_string(text.wholeLength);
  out += " bytes, cut at";
  for (const TextCut& cut : text.cuts) {
    out += ' ';
    out += std::to_string(cut.size);
  }
  out += "; sha256 of the ";
  out += std::to_string(text.Largest().size);
  out += " bytes used ";
  out += text.sha256;
  return out;
}
