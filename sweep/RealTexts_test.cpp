// The real texts on a fake file system: files concatenated in the table's
// order, cut at the stated sizes, their version from the status file, and a
// reason for every text left out.
#include "sweep/RealTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "sweep/Sha256.h"
#include "sweep/TempFolder_test.h"

namespace {

// Feeds a small package status text and files in a temporary folder to the version lookup and the
// text loader, and checks the cut sizes on their own. The loader test uses the folder as the root
// under which the sources' absolute paths are looked up, so nothing installed on the machine
// matters. Of its four sources one loads, and the others each fail for a different reason.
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
  EXPECT_EQ(InstalledVersion(status, "beta"), "1:4.5+deb12u1");
  // This stanza has a version, 9, but its status is not installed, so the version must not be
  // reported.
  EXPECT_EQ(InstalledVersion(status, "gone"), "");
  // A mere prefix of alpha: package names must match whole.
  EXPECT_EQ(InstalledVersion(status, "alp"), "");
  EXPECT_EQ(InstalledVersion(folder.Path() + "/none", "alpha"), "");
}

TEST(CutSizes, FixedSizesAndTheLargestPowerOfTwo) {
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
  // The power of two is added only past 1048576: 65535 gives just 4096, not 32768, while 5000000
  // adds 4194304, as 8388608 would not fit.
  for (const auto& c : cases) EXPECT_EQ(CutSizes(c.length), c.sizes) << c.length;
}

TEST(LoadRealTexts, ConcatenatesCutsAndLeavesOutWithAReason) {
  TempFolder folder;
  const std::string status = folder.Write("status", Status);
  // 3000 + 2000 bytes: one cut of 4096 that crosses the files' boundary.
  const std::string first(3000, 'a'), second = std::string(1999, 'b') + "\n";
  folder.Write("usr/share/one", first);
  folder.Write("usr/share/two", second);
  folder.Write("usr/share/short", "too short");
  // The file of "uninstalled" exists, so only its package can rule it out; "missing" has one good
  // file, which must not be loaded as a shorter text.
  const std::vector<RealTextSource> sources = {
      {"both", "alpha", {"/usr/share/one", "/usr/share/two"}},
      {"uninstalled", "gone", {"/usr/share/one"}},
      {"missing", "beta", {"/usr/share/one", "/usr/share/absent"}},
      {"tiny", "beta", {"/usr/share/short"}},
  };
  const RealTexts loaded = LoadRealTexts(sources, folder.Path(), status);

  // Stops the test here on a wrong count, before texts[0] is read.
  ASSERT_EQ(loaded.texts.size(), 1u);
  const RealText& text = loaded.texts[0];
  EXPECT_EQ(text.name, "both");
  EXPECT_EQ(text.version, "1.2-3");
  EXPECT_EQ(text.paths, "/usr/share/one /usr/share/two");
  EXPECT_EQ(text.wholeLength, 5000);
  ASSERT_EQ(text.cuts.size(), 1u);
  // Takes the 3000 bytes of the first file and 1096 of the second.
  const std::string used = (first + second).substr(0, 4096);
  EXPECT_EQ(text.Largest().text.View(), used);
  EXPECT_EQ(text.Largest().text.bytes[4096], '\0');
  EXPECT_EQ(reinterpret_cast<uintptr_t>(text.Largest().text.bytes) % 4096, 0u);
  // The hash covers the 4096 bytes used, not all 5000.
  EXPECT_EQ(text.sha256, Sha256Hex(used));

  const std::vector<std::string> reasons = {
      "text uninstalled left out: package gone is not installed (tools/install-packages installs it)",
      "text missing left out: text file '" + folder.Path() + "/usr/share/absent' does not exist",
      "text tiny left out: its 9 bytes are fewer than the smallest cut (4096)",
  };
  // Compares whole vectors, so the reasons must also come in the order of the sources.
  EXPECT_EQ(loaded.leftOut, reasons);
}

}  // namespace
