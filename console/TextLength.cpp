// TextLength: word at a time.
//
// Bytes are examined singly until the address is a multiple of 4; from there
// aligned 4-byte words are loaded, four per loop iteration, each tested before
// the next is loaded. For a word w,
//     m = (w - 0x01010101) & ~w & 0x80808080
// is nonzero exactly when some byte of w is zero, and its lowest set bit among
// 7, 15, 23, 31 marks the first zero byte in memory order (a borrow can set
// higher bits too; they are ignored). An aligned word never crosses a page, so
// reading the whole word that holds the terminator cannot fault.
#include "console/TextLength.h"

#include <cstring>

namespace {
[[gnu::always_inline]] inline uint32_t ZeroByteMarks(const unsigned char* word) {
  uint32_t w;
  std::memcpy(&w, word, sizeof w);  // aligned, little-endian; memcpy keeps aliasing sound
  return (w - 0x01010101u) & ~w & 0x80808080u;
}
}  // namespace

// Reading the rest of the aligned word that holds the terminator is safe (an
// aligned word never crosses a page) but looks like an overflow to
// AddressSanitizer, so the routine is exempt from address checks; the
// guard-page tests are its proof instead.
__attribute__((no_sanitize("address"))) uint32_t TextLength(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while ((reinterpret_cast<uintptr_t>(p) & 3) != 0) {
    if (*p == 0) return static_cast<uint32_t>(p - reinterpret_cast<const unsigned char*>(text));
    ++p;
  }
  uint32_t m;
  for (;;) {
    if ((m = ZeroByteMarks(p)) != 0) break;
    if ((m = ZeroByteMarks(p + 4)) != 0) {
      p += 4;
      break;
    }
    if ((m = ZeroByteMarks(p + 8)) != 0) {
      p += 8;
      break;
    }
    if ((m = ZeroByteMarks(p + 12)) != 0) {
      p += 12;
      break;
    }
    p += 16;
  }
  if ((m & 0x8080u) == 0) {  // the zero lies in the upper half of the word
    p += 2;
    m >>= 16;
  }
  if ((m & 0x80u) == 0) ++p;  // not the half's first byte, so its second
  return static_cast<uint32_t>(p - reinterpret_cast<const unsigned char*>(text));
}
