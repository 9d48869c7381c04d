#pragma once
// Texts that the sweep reads rather than makes: a page-aligned, zero-terminated
// copy of given bytes, the user's own file read with a clear message for every
// input that cannot be searched, and the checks of a user's needle.
//
// Zero bytes. A text may hold bytes 0 (machine code does). Contenders that
// take the text's length see its bytes as they are; a contender that takes a
// zero-terminated text would stop at the first 0 and search a shorter text
// than the reference, so it is refused on such a text, with the reason that
// ZeroByteRefusal gives.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/inputs/Inputs.h"

// The most bytes a text may have: texts are indexed by 32-bit signed
// lengths, and their storage adds a terminator and up to two pages (one to
// round up, one to align the start).
inline constexpr int64_t MaxIndexedLength = INT32_MAX - 2 * 4096;

// `bytes` copied into storage of its own that starts on a page boundary and
// ends with a 0 past the last byte. Needs bytes.size() <= MaxIndexedLength.
// Throws std::bad_alloc when the storage cannot be had.
Text CopyText(std::string_view bytes);

// A size for a message: "300000000 bytes (286.1 MiB)", the bytes and the
// binary unit that reads best (bytes alone under 1 KiB).
std::string MessageSize(int64_t bytes);

// The largest file LoadTextFile takes on this machine: MaxIndexedLength, or
// half the memory the kernel reports as available (MemAvailable in
// /proc/meminfo) when that is less, since the sweep keeps other texts,
// searchers and the reference's work beside the file.
int64_t TextLengthLimit();

// The whole of a regular file as a Text, or nullopt with `error` set to a
// message that names the file and says what is wrong: it does not exist, it
// cannot be read, it is a directory or not a regular file, it is empty, it
// is larger than `limit` bytes, or it shrank while it was read. Never
// throws; a failed allocation is reported like the rest.
//
// A file is read as long as it was when it was opened: one that grows while
// it is read (a log being written) gives those bytes, and `note` (when
// given) says that more followed. A file whose length reads 0 (the kernel's
// own files under /proc and /sys report 0 whatever they hold) is read to its
// end instead, and refused when that is past `limit`.
std::optional<Text> LoadTextFile(const std::string& path, std::string& error, int64_t limit,
                                 std::string* note = nullptr);
std::optional<Text> LoadTextFile(const std::string& path, std::string& error);  // limit: TextLengthLimit()

// The reading part of LoadTextFile, on an open descriptor whose length read
// `declared` bytes; `name` begins every message ("text file 'x'").
std::optional<Text> ReadTextFrom(int fd, const std::string& name, int64_t declared, int64_t limit, std::string& error,
                                 std::string* note);

// The most bytes a needle file may hold.
inline constexpr int64_t MaxNeedleFileLength = 1 << 20;

// A needle of a needle file, and the line it is on (from 1).
struct FileNeedle {
  std::string bytes;
  int line;
};

// The needles of a needle file, one per line: each line's bytes exactly as
// they are (quotes, '$', spaces, a tab; a CR before the newline too), the
// newline that ends it left out; empty lines are skipped. A pipe is read like
// a file (a shell's process substitution). Nullopt with `error` set when the
// file does not exist, cannot be read, is a directory, holds more than
// MaxNeedleFileLength bytes or gives no needle. The needles are not checked
// here (NeedleProblem).
std::optional<std::vector<FileNeedle>> ReadNeedleFile(const std::string& path, std::string& error);

// Offset of the first byte 0 in text, or -1.
int64_t FirstZero(std::string_view text);

// Why a zero-terminated contender cannot search text, or "" when it can.
std::string ZeroByteRefusal(std::string_view text);

// What is wrong with a needle given for a text of textLength bytes, or ""
// when the sweep can search for it. A needle may be as long as the text (the
// sweep keeps each needle in whole pages of its own); a contender that
// cannot take one that long is refused for it with its reason.
std::string NeedleProblem(std::string_view needle, int64_t textLength);
