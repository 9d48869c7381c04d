// A stand-in for the C library's memmem that user_text_test.py preloads into
// searchsweep (LD_PRELOAD): for the needle "wrong answer" it finds nothing,
// wherever the needle is, so that the sweep's memmem cases on it give a
// wrong result and the run must say so and exit 1. Every other call goes to
// the C library's own memmem.
#include <dlfcn.h>

#include <cstddef>
#include <cstring>

extern "C" void* memmem(const void* text, std::size_t textLength, const void* needle,
                        std::size_t needleLength) noexcept {
  using Memmem = void* (*)(const void*, std::size_t, const void*, std::size_t);
  static const auto real = reinterpret_cast<Memmem>(dlsym(RTLD_NEXT, "memmem"));
  if (needleLength == 12 && std::memcmp(needle, "wrong answer", 12) == 0) return nullptr;
  return real(text, textLength, needle, needleLength);
}
