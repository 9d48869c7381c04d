// A stand-in for the C library's memmem that user_text_test.py preloads into
// searchsweep (LD_PRELOAD): for the needle "wrong answer" it finds nothing,
// wherever the needle is, so that the sweep's memmem cases on it give a
// wrong result and the run must say so and exit 1. Every other call goes to
// the C library's own memmem. For the needle "one-off wrong" it finds
// nothing when the call before it searched for another needle of its
// length (the other needles that the sweep searches for between its
// one-off calls): right on every call that repeats it back to back, wrong on
// every one-off call, which the sweep must check as well.
#include <dlfcn.h>

#include <cstddef>
#include <cstring>

extern "C" void* memmem(const void* text, std::size_t textLength, const void* needle,
                        std::size_t needleLength) noexcept {
  using Memmem = void* (*)(const void*, std::size_t, const void*, std::size_t);
  static const auto real = reinterpret_cast<Memmem>(dlsym(RTLD_NEXT, "memmem"));
  if (needleLength == 12 && std::memcmp(needle, "wrong answer", 12) == 0) return nullptr;
  constexpr std::size_t OneOffLength = 13;
  static bool lastOther = false;  // the call before searched for another needle of that length
  if (needleLength == OneOffLength) {
    const bool oneOff = std::memcmp(needle, "one-off wrong", OneOffLength) == 0;
    const bool wrong = oneOff && lastOther;
    lastOther = !oneOff;
    if (wrong) return nullptr;
  }
  return real(text, textLength, needle, needleLength);
}
