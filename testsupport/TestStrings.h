#pragma once
// Small string helpers shared by the routines' tests: random texts over a
// small alphabet, and byte strings made readable for failure messages.
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

// `length` bytes drawn one by one from `alphabet` (one rng() call per byte).
inline std::string RandomString(std::mt19937& rng, std::size_t length, std::string_view alphabet) {
  std::string s(length, '\0');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// The bytes as text: printable ASCII as it is, every other byte (and the
// backslash) as \xNN, so zero bytes, high bytes and tabs show in a message.
inline std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}
