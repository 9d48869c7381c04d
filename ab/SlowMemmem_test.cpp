// A stand-in for the C library's memmem that ab_test.py preloads into side B
// of a race (LD_PRELOAD) to plant a known slowdown in one contender: each
// call does the C library's search, then searches again the first
// AB_SLOW_PERCENT per cent (0 to 100, default 5) of the bytes that search
// read, so a call costs that much more wherever the first occurrence lies
// (0: the same calls as the C library's, through the same stand-in). A call that
// read fewer than 100 / AB_SLOW_PERCENT needle lengths is left as it is.
// The answer is always the C library's.
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>

namespace {
using Memmem = void* (*)(const void*, std::size_t, const void*, std::size_t);

std::size_t Percent() {
  const char* given = std::getenv("AB_SLOW_PERCENT");
  const long value = given != nullptr ? std::strtol(given, nullptr, 10) : 5;
  return value >= 0 && value <= 100 ? static_cast<std::size_t>(value) : 5;
}
}  // namespace

extern "C" void* memmem(const void* text, std::size_t textLength, const void* needle,
                        std::size_t needleLength) noexcept {
  static const auto real = reinterpret_cast<Memmem>(dlsym(RTLD_NEXT, "memmem"));
  static const std::size_t percent = Percent();
  void* found = real(text, textLength, needle, needleLength);
  const std::size_t read =
      found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - static_cast<const char*>(text)) +
                             needleLength
                       : textLength;
  const std::size_t again = read * percent / 100;
  if (needleLength > 0 && again >= needleLength) {
    void* volatile sink = real(text, again, needle, needleLength);
    (void)sink;
  }
  return found;
}
