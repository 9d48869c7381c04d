#pragma once
// Bytes for display, in a message or a JSON value: printable ASCII as it is,
// a backslash doubled, and every other byte, a quote included, as \xhh, so
// that the text shows every byte, reads back without ambiguity and holds no
// quote to end the string it is put in. With Utf8::Kept a whole UTF-8
// sequence stays as it is (a needle in Cyrillic or Chinese reads as such),
// while a cut or malformed one is escaped byte by byte, so that the result
// is valid UTF-8 whatever the bytes; with Utf8::Escaped every byte past
// ASCII is escaped (a test's message, where the bytes themselves matter).
#include <cstddef>
#include <string>
#include <string_view>

enum class Utf8 { Escaped, Kept };

inline std::string Printable(std::string_view bytes, Utf8 utf8) {
  std::string out;
  static const char* const Hex = "0123456789abcdef";
  const auto escaped = [&](unsigned char byte) {
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F && byte != '"') {
      out += static_cast<char>(byte);
      ++i;
    } else if (utf8 == Utf8::Kept && byte >= 0xC2 && byte <= 0xF4) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      // The second byte's range where the first allows less than every
      // continuation byte: no overlong form, no surrogate, nothing past U+10FFFF.
      const unsigned char low = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
      std::size_t k = 1;
      while (k < length && i + k < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) break;
        ++k;
      }
      if (k == length) {
        out.append(bytes.substr(i, length));
        i += length;
      } else {
        escaped(byte);
        ++i;
      }
    } else {
      escaped(byte);
      ++i;
    }
  }
  return out;
}
