#pragma once
// The real texts of the sweep: files that Debian packages install, read at
// start-up from their installed paths and cut at fixed sizes.
//
//   english  English prose: fortune cookies of the fortunes package (quotes,
//            definitions, poems), seven files in a fixed order
//   russian  Russian prose in UTF-8: nine files of fortunes-ru in a fixed order
//   chinese  Chinese prose and verse in UTF-8: the one file of fortunes-zh
//   csource  C++ source code: the largest headers of libstdc++, in a fixed order
//   elf      machine code: the C library's shared object (it holds bytes 0)
//
// Cuts: 4 KiB, 64 KiB, 1 MiB, and the largest power of two that the whole
// text holds when that is more than 1 MiB; a size longer than the text is not
// made. Every cut starts at the text's first byte and is a Text of its own
// (page-aligned, zero-terminated, TextFile.h), so the bytes used are those of
// the largest cut and every smaller cut is a prefix of it.
//
// A text whose package is not installed, or whose file cannot be read, is
// left out with a reason that the sweep prints and records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/inputs/Inputs.h"

struct RealTextSource {
  std::string_view name;                // in case names: english, russian, chinese, csource, elf
  std::string_view package;             // the Debian package that installs the files
  std::vector<std::string_view> paths;  // installed paths, concatenated in this order
  // What kind of text it is, for the summary's verdict (the run's context
  // "genre NAME"): prose, non-Latin prose, source code or machine code.
  std::string_view genre;
};

// The table above.
const std::vector<RealTextSource>& RealTextSources();

struct TextCut {
  int32_t size;
  Text text;
};

struct RealText {
  std::string name;
  std::string package;
  std::string genre;          // the source's
  std::string version;        // the installed version, from dpkg's status file
  std::string paths;          // the files, separated by spaces
  int64_t wholeLength;        // bytes of the files together, before cutting
  std::vector<TextCut> cuts;  // ascending sizes
  std::string sha256;         // of the bytes used: the largest cut
  const TextCut& Largest() const { return cuts.back(); }
};

struct RealTexts {
  std::vector<RealText> texts;       // in the table's order
  std::vector<std::string> leftOut;  // "text russian left out: package fortunes-ru is not installed"
};

// The cut sizes for a text of `length` bytes, ascending.
std::vector<int32_t> CutSizes(int64_t length);

// Every text of `sources`, its files read under `root` (the file system's
// root, or a test's folder) and its version from the dpkg status file
// `status`.
RealTexts LoadRealTexts(const std::vector<RealTextSource>& sources = RealTextSources(), const std::string& root = "",
                        const std::string& status = "/var/lib/dpkg/status");

// The text for the run's context: "fortunes 1:1.99.1-7.3: /usr/share/...;
// 1296107 bytes, cut at 4096 65536 1048576; sha256 of the 1048576 bytes used
// <hex>".
std::string DescribeRealText(const RealText& text);

// The version of an installed package in a dpkg status file, or "" when the
// package is not installed there.
std::string InstalledVersion(const std::string& status, std::string_view package);
