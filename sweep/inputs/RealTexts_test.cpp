// The real texts on a fake file system: files concatenated in the table's
// order, cut at the stated sizes, their version from the status file, and a
// reason for every text left out.
#include "sweep/inputs/RealTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sweep/inputs/Needles.h"
#include "sweep/inputs/Sha256.h"
#include "sweep/inputs/TextFile.h"
#include "testsupport/TempFolder.h"

namespace {

// Shared by the tests of InstalledVersion and LoadRealTexts. The stanza of gone has a version but
// is not installed, so finding a version must not be enough; alpha has an extra field between
// Status and Version.
const char* const Status =
    "Package: alpha\n"
    "Status: install ok installed\n"
    "Architecture: all\n"
    "Version: 1.2-3\n"
    "\n"
    "Package: gone\n"
    "Status: deinstall ok config-files\n"
    "Version: 9\n"
    "\n"
    "Package: beta\n"
    "Status: install ok installed\n"
    "Version: 1:4.5+deb12u1\n";  // the last stanza ends the file

TEST(InstalledVersion, ReadsInstalledPackagesOnly) {
  TempFolder folder;
  const std::string status = folder.Write("status", Status);
  EXPECT_EQ(InstalledVersion(status, "alpha"), "1.2-3");
  // The version holds a colon of its own: only the leading "Version: " may be cut off.
  EXPECT_EQ(InstalledVersion(status, "beta"), "1:4.5+deb12u1");
  EXPECT_EQ(InstalledVersion(status, "gone"), "");
  // The name must match as a whole; alp is only the start of alpha.
  EXPECT_EQ(InstalledVersion(status, "alp"), "");
  // A status file that does not exist reads as one without packages, not as an error.
  EXPECT_EQ(InstalledVersion(folder.Path() + "/none", "alpha"), "");
  // Only "install ok installed" is installed; a package of two
  // architectures is installed when one of its stanzas is.
  const std::string states = folder.Write("states",
                                          "Package: half\n"
                                          "Status: install ok half-installed\n"
                                          "Version: 1\n"
                                          "\n"
                                          "Package: purged\n"
                                          "Status: purge ok not-installed\n"
                                          "Version: 2\n"
                                          "\n"
                                          "Package: multi\n"
                                          "Status: deinstall ok config-files\n"
                                          "Architecture: i386\n"
                                          "Version: 3\n"
                                          "\n"
                                          "Package: multi\n"
                                          "Status: install ok installed\n"
                                          "Architecture: amd64\n"
                                          "Version: 3\n"
                                          "\n"
                                          "Package: last\n"
                                          "Status: install ok unpacked\n"
                                          "Version: 4\n");
  // half and purged end in "installed" after a hyphen, not a space. The first stanza of multi must
  // not end the search before the second is seen. last ends the file, so its state is judged by
  // the final return and not in the loop.
  const struct {
    const char* package;
    const char* version;
  } cases[] = {{"half", ""}, {"purged", ""}, {"multi", "3"}, {"last", ""}};
  for (const auto& c : cases) EXPECT_EQ(InstalledVersion(states, c.package), c.version) << c.package;
}

TEST(CutSizes, FixedSizesAndTheLargestPowerOfTwo) {
  // Lengths at the edges: one byte short of the first and second fixed cuts, exactly 4096 and
  // 1048576, then one byte short of 2097152 and exactly on it, where the extra cut first appears.
  // At 5000000 the doubling has to go two steps.
  const struct {
    int64_t length;
    std::vector<int32_t> sizes;
  } cases[] = {
      {4095, {}},
      {4096, {4096}},
      {65535, {4096}},
      {1048576, {4096, 65536, 1048576}},
      {2097151, {4096, 65536, 1048576}},
      {2097152, {4096, 65536, 1048576, 2097152}},
      {5000000, {4096, 65536, 1048576, 4194304}},
  };
  for (const auto& c : cases) EXPECT_EQ(CutSizes(c.length), c.sizes) << c.length;
}

// One source that loads and one for each of three reasons to be left out: package not installed,
// file missing, text too short.
TEST(LoadRealTexts, ConcatenatesCutsAndLeavesOutWithAReason) {
  TempFolder folder;
  const std::string status = folder.Write("status", Status);
  // 3000 + 2000 bytes: one cut of 4096 that crosses the files' boundary.
  const std::string first(3000, 'a'), second = std::string(1999, 'b') + "\n";
  // Written relative to the folder, which is passed as `root` below; the paths in the sources
  // begin with a slash, so root and path join into these files.
  folder.Write("usr/share/one", first);
  folder.Write("usr/share/two", second);
  folder.Write("usr/share/short", "too short");
  // Each failing source has a single fault. The file of uninstalled exists, so only its package
  // can leave it out; missing has a good first file, which shows that a text read in part is
  // dropped.
  const std::vector<RealTextSource> sources = {
      {"both", "alpha", {"/usr/share/one", "/usr/share/two"}, "prose"},
      {"uninstalled", "gone", {"/usr/share/one"}, "prose"},
      {"missing", "beta", {"/usr/share/one", "/usr/share/absent"}, "prose"},
      {"tiny", "beta", {"/usr/share/short"}, "prose"},
  };
  const RealTexts loaded = LoadRealTexts(sources, folder.Path(), status);

  // An assertion, because the next line reads the first element.
  ASSERT_EQ(loaded.texts.size(), 1u);
  const RealText& text = loaded.texts[0];
  EXPECT_EQ(text.name, "both");
  EXPECT_EQ(text.version, "1.2-3");
  EXPECT_EQ(text.paths, "/usr/share/one /usr/share/two");
  // The length before cutting, though only 4096 of the bytes are used.
  EXPECT_EQ(text.wholeLength, 5000);
  ASSERT_EQ(text.cuts.size(), 1u);
  // 3000 bytes of 'a' and 1096 of 'b': the newline that ends the second file falls outside the
  // cut.
  const std::string used = (first + second).substr(0, 4096);
  EXPECT_EQ(text.Largest().text.View(), used);
  // The cut needs a terminator of its own here, where the joined files go on with another 'b'.
  EXPECT_EQ(text.Largest().text.bytes[4096], '\0');
  EXPECT_EQ(reinterpret_cast<uintptr_t>(text.Largest().text.bytes) % 4096, 0u);
  EXPECT_EQ(text.sha256, Sha256Hex(used));
  EXPECT_EQ(DescribeRealText(text),
            "alpha 1.2-3: /usr/share/one /usr/share/two; 5000 bytes, cut at 4096; sha256 of "
            "the 4096 bytes used " +
                Sha256Hex(used));

  // In the order of the sources. The reason for missing is LoadTextFile's own message and so shows
  // the path with the root in front, unlike `paths` above.
  const std::vector<std::string> reasons = {
      "text uninstalled left out: package gone is not installed (tools/install-packages installs it)",
      "text missing left out: text file '" + folder.Path() + "/usr/share/absent' does not exist",
      "text tiny left out: its 9 bytes are fewer than the smallest cut (4096)",
  };
  EXPECT_EQ(loaded.leftOut, reasons);
}

// What this checks depends on the machine: a text that is left out is not tested, and with none
// installed the loop does not run and the test passes.
TEST(LoadRealTexts, TheInstalledTextsGiveEveryNeedle) {
  // On this machine's own texts (those installed): the rule must find all
  // six needles (five in machine code), each searchable, and the rare and absent ones must be so.
  const RealTexts loaded = LoadRealTexts();
  // Printed so that a pass shows which texts it did not cover.
  for (const std::string& reason : loaded.leftOut) std::printf("%s\n", reason.c_str());
  for (const RealText& text : loaded.texts) {
    // Needles are chosen from the largest cut and counted in the same bytes.
    const std::string_view used = text.Largest().text.View();
    // CutSizes is ascending, so its last size is the largest cut's.
    EXPECT_EQ(text.Largest().size, CutSizes(text.wholeLength).back()) << text.name;
    const std::vector<ChosenNeedle> needles = ChooseNeedles(used);
    std::vector<std::string> names;
    for (const ChosenNeedle& n : needles) {
      names.push_back(n.name);
      // An empty string means no objection: the needle is not empty, holds no zero byte and is no
      // longer than the text.
      EXPECT_EQ(NeedleProblem(n.bytes, text.Largest().size), "") << text.name << " " << n.name;
      const int64_t count = CountOccurrencesWithinText(used, n.bytes, Match::Exact);
      if (n.name == "rare") {
        EXPECT_EQ(count, 1) << text.name;
      }
      // The absent needle must be missing under Match::AsciiFold too, not only under the exact
      // match counted above. Every other needle must occur, the rare one exactly once.
      if (n.name == "none") {
        EXPECT_EQ(CountOccurrencesWithinText(used, n.bytes, Match::AsciiFold), 0) << text.name;
      } else {
        EXPECT_GE(count, 1) << text.name << " " << n.name;
      }
    }
    // Machine code has no 1024 bytes without a 0 after its first word start
    // past 7/8: no long phrase there.
    std::vector<std::string> want{"common", "rare", "p16", "p42", "p1024", "none"};
    // Index 4 is p1024, so this position has to follow any change to the list above.
    if (text.name == "elf") want.erase(want.begin() + 4);
    // Comparing whole lists checks the order of the needles as well as their presence.
    EXPECT_EQ(names, want) << text.name;
  }
}

}  // namespace
