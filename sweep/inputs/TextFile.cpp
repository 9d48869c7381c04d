// Page-aligned texts, the user's text file and the needle checks (TextFile.h).
#include "sweep/inputs/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "sweep/machine/Memory.h"

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

std::string MessageSize(int64_t bytes) {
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

namespace {

// "holds N bytes, more than the sweep takes", or without a size when the
// file was read to the limit without an end.
std::string TooLarge(const std::string& name, int64_t size, int64_t limit, const char* why = nullptr) {
  return name + " holds " + (size >= 0 ? MessageSize(size) + ", more" : std::string("more")) +
         " than the sweep takes: at most " + MessageSize(limit) +
         (why                         ? std::string(" ") + why
          : limit >= MaxIndexedLength ? " (texts are indexed by 32-bit lengths)"
                                      : " (half the memory available on this machine)");
}

// Reads up to `wanted` bytes into `out` until the end of the file: the count
// read, or -1 with `error` set.
int64_t ReadUpTo(int fd, char* out, int64_t wanted, std::string& error, const std::string& name) {
  int64_t done = 0;
  while (done < wanted) {
    const ssize_t got = read(fd, out + done, static_cast<std::size_t>(wanted - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = name + " cannot be read: " + std::strerror(errno);
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Reads from where the file is to its end into `bytes`, up to limit + 1
// bytes (more than the limit tells that the file is too large); false with
// `error` set when a read fails or the memory cannot be had.
bool ReadToEnd(int fd, int64_t limit, std::string& bytes, std::string& error, const std::string& name) {
  std::size_t used = 0;
  const auto most = static_cast<std::size_t>(limit) + 1;
  try {
    while (used < most) {
      if (used == bytes.size()) bytes.resize(std::min(std::max<std::size_t>(2 * bytes.size(), 64 * 1024), most));
      const int64_t got = ReadUpTo(fd, bytes.data() + used, static_cast<int64_t>(bytes.size() - used), error, name);
      if (got < 0) return false;
      used += static_cast<std::size_t>(got);
      if (used < bytes.size()) break;  // the end of the file
    }
  } catch (const std::bad_alloc&) {
    error = name + " needs more than " + MessageSize(static_cast<int64_t>(used)) + " of memory, which could not be had";
    return false;
  }
  bytes.resize(used);
  return true;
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
  Text text = AllocateText(static_cast<int64_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(WritableBytes(text), bytes.data(), bytes.size());
  return text;
}

int64_t TextLengthLimit() {
  const int64_t available = AvailableMemory();
  return available > 0 && available / 2 < MaxIndexedLength ? available / 2 : MaxIndexedLength;
}

std::optional<Text> LoadTextFile(const std::string& path, std::string& error) {
  return LoadTextFile(path, error, TextLengthLimit(), nullptr);
}

std::optional<Text> LoadTextFile(const std::string& path, std::string& error, int64_t limit, std::string* note) {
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
  const int64_t declared = status.st_size;
  if (declared > limit) {
    error = TooLarge(name, declared, limit);
    return std::nullopt;
  }
  return ReadTextFrom(file.fd, name, declared, limit, error, note);
}

std::optional<Text> ReadTextFrom(int fd, const std::string& name, int64_t declared, int64_t limit, std::string& error,
                                 std::string* note) {
  if (declared > 0) {
    // The file as long as it was when it was opened: those bytes are read,
    // and whatever was added since is left for another run.
    Text text;
    try {
      text = AllocateText(declared);
    } catch (const std::bad_alloc&) {
      error = name + " needs " + MessageSize(declared) + " of memory, which could not be had";
      return std::nullopt;
    }
    const int64_t done = ReadUpTo(fd, WritableBytes(text), declared, error, name);
    if (done < 0) return std::nullopt;
    // A file that shrank while it was read is not the text its length
    // promised: what was read may mix two versions.
    if (done < declared) {
      error = name + " shrank while it was read (" + MessageSize(declared) + " expected, " + std::to_string(done) +
              " read); try again once it is complete";
      return std::nullopt;
    }
    char extra;
    ssize_t more;
    do more = read(fd, &extra, 1);
    while (more < 0 && errno == EINTR);
    if (more > 0 && note)
      *note = name + " grew while it was read: the sweep searches its first " + MessageSize(declared) +
              ", its length when it was opened";
    return text;
  }
  // A length of 0 is what the kernel's own files (/proc, /sys) report
  // whatever they hold: the file is read to its end, up to the limit.
  std::string bytes;
  if (!ReadToEnd(fd, limit, bytes, error, name)) return std::nullopt;
  if (bytes.empty()) {
    error = name + " is empty: there is nothing to search";
    return std::nullopt;
  }
  if (static_cast<int64_t>(bytes.size()) > limit) {
    error = TooLarge(name, -1, limit);
    return std::nullopt;
  }
  try {
    return CopyText(bytes);
  } catch (const std::bad_alloc&) {
    error = name + " needs " + MessageSize(static_cast<int64_t>(bytes.size())) + " of memory, which could not be had";
    return std::nullopt;
  }
}

std::optional<std::vector<FileNeedle>> ReadNeedleFile(const std::string& path, std::string& error) {
  const std::string name = "needle file " + Quoted(path);
  if (path.empty()) {
    error = "no needle file given: the file name is empty";
    return std::nullopt;
  }
  // O_NONBLOCK for the open only: a FIFO with no writer must not hang it.
  // A pipe (a shell's process substitution) is read like a file.
  Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    const int cause = errno;
    error = cause == ENOENT   ? name + " does not exist"
            : cause == EACCES ? name + " cannot be read: permission denied"
                              : name + " cannot be opened: " + std::strerror(cause);
    return std::nullopt;
  }
  struct stat status;
  if (fstat(file.fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? name + " is a directory, not a file"
                                    : name + " cannot be examined: " + std::strerror(errno);
    return std::nullopt;
  }
  fcntl(file.fd, F_SETFL, fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  if (!ReadToEnd(file.fd, MaxNeedleFileLength, bytes, error, name)) return std::nullopt;
  if (static_cast<int64_t>(bytes.size()) > MaxNeedleFileLength) {
    error = TooLarge(name, -1, MaxNeedleFileLength, "in a needle file");
    return std::nullopt;
  }
  std::vector<FileNeedle> needles;
  int line = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    ++line;
    if (end > at) needles.push_back({bytes.substr(at, end - at), line});
    at = end + 1;
  }
  if (needles.empty()) {
    error =
        name + (bytes.empty() ? " is empty" : " holds only empty lines") + ": it gives no needle (one needle per line)";
    return std::nullopt;
  }
  return needles;
}

int64_t FirstZero(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero ? static_cast<const char*>(zero) - text.data() : -1;
}

std::string ZeroByteRefusal(std::string_view text) {
  const int64_t at = FirstZero(text);
  if (at < 0) return "";
  return "the text holds a zero byte at offset " + std::to_string(at) + "; a zero-terminated search would stop there";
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
