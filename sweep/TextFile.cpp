// Page-aligned texts, the user's text file and the needle checks (TextFile.h).
#include "sweep/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

namespace {

constexpr std::size_t Page = 4096;

// Storage for a text of `length` bytes: its terminator, rounded up to whole
// pages, and a page of slack to align the start. Not zeroed: every byte of
// the text is written before use, and the terminator here.
Text Allocate(int64_t length) {
  Text text;
  const std::size_t pages = (static_cast<std::size_t>(length) + Page) / Page;
  text.storage = std::make_unique_for_overwrite<char[]>(pages * Page + Page);
  const auto address = reinterpret_cast<uintptr_t>(text.storage.get());
  char* start = text.storage.get() + (Page - address % Page) % Page;
  start[length] = '\0';
  text.bytes = start;
  text.length = static_cast<int32_t>(length);
  return text;
}

char* Writable(Text& text) { return text.storage.get() + (text.bytes - text.storage.get()); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Sizes for messages: bytes, and the binary unit that reads best.
std::string Size(int64_t bytes) {
  std::string out = std::to_string(bytes) + " bytes";
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  if (unit >= 0) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " (%.1f %s)", value, units[unit]);
    out += buffer;
  }
  return out;
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

Text CopyText(std::string_view bytes) {
  Text text = Allocate(static_cast<int64_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(Writable(text), bytes.data(), bytes.size());
  return text;
}

int64_t AvailableMemory() {
  // Line by line: some lines of /proc/meminfo have no unit.
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line))
    if (line.rfind("MemAvailable:", 0) == 0) return std::atoll(line.c_str() + 13) * 1024;
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : -1;
}

int64_t TextLengthLimit() {
  const int64_t available = AvailableMemory();
  return available > 0 && available / 2 < MaxIndexedLength ? available / 2 : MaxIndexedLength;
}

std::optional<Text> LoadTextFile(const std::string& path, std::string& error) {
  return LoadTextFile(path, error, TextLengthLimit());
}

std::optional<Text> LoadTextFile(const std::string& path, std::string& error, int64_t limit) {
  const std::string name = "text file " + Quoted(path);
  if (path.empty()) {
    error = "no text file given: the file name is empty";
    return std::nullopt;
  }
  // O_NONBLOCK: opening a FIFO with no writer must not hang; the file is
  // refused below unless it is a regular file, where the flag changes nothing.
  Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    const int cause = errno;
    if (cause == ENOENT)
      error = name + " does not exist";
    else if (cause == EACCES)
      error = name + " cannot be read: permission denied";
    else
      error = name + " cannot be opened: " + std::strerror(cause);
    return std::nullopt;
  }
  struct stat status;
  if (fstat(file.fd, &status) != 0) {
    error = name + " cannot be examined: " + std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    error = name + " is a directory, not a file";
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = name + " is not a regular file (a pipe, device or socket has no fixed length to cut the text from)";
    return std::nullopt;
  }
  const int64_t length = status.st_size;
  if (length == 0) {
    error = name + " is empty: there is nothing to search";
    return std::nullopt;
  }
  if (length > limit) {
    error = name + " holds " + Size(length) + ", more than the sweep takes: at most " + Size(limit) +
            (limit >= MaxIndexedLength ? " (texts are indexed by 32-bit lengths)"
                                       : " (half the memory available on this machine)");
    return std::nullopt;
  }
  Text text;
  try {
    text = Allocate(length);
  } catch (const std::bad_alloc&) {
    error = name + " needs " + Size(length) + " of memory, which could not be had";
    return std::nullopt;
  }
  char* out = Writable(text);
  int64_t done = 0;
  while (done < length) {
    const ssize_t got = read(file.fd, out + done, static_cast<std::size_t>(length - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = name + " cannot be read: " + std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) break;
    done += got;
  }
  // A file that shrank or grew while it was read is not the text its length
  // promised: searching it would mix two versions.
  char extra;
  if (done != length || read(file.fd, &extra, 1) != 0) {
    error = name + " changed while it was read (" + Size(length) + " expected); try again once it is complete";
    return std::nullopt;
  }
  return text;
}

int64_t FirstZero(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero ? static_cast<const char*>(zero) - text.data() : -1;
}

std::string ZeroByteRefusal(std::string_view text) {
  const int64_t at = FirstZero(text);
  if (at < 0) return "";
  return "the text holds a zero byte at offset " + std::to_string(at) +
         "; a zero-terminated search would stop there";
}

std::string NeedleProblem(std::string_view needle, int64_t textLength) {
  if (needle.empty()) return "the needle is empty: every search would match at offset 0";
  if (const int64_t zero = FirstZero(needle); zero >= 0)
    return "the needle holds a zero byte at offset " + std::to_string(zero) +
           "; needles are passed zero-terminated, so it would end there";
  if (static_cast<int64_t>(needle.size()) > textLength)
    return "the needle is " + std::to_string(needle.size()) + " bytes long, longer than the text (" +
           std::to_string(textLength) + " bytes): it cannot occur";
  return "";
}
