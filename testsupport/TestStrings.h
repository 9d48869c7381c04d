#pragma once
// Small string helpers shared by the routines' tests: random texts over a
// small alphabet. (Bytes made readable for a failure message:
// Printable(bytes, Utf8::Escaped), console/Printable.h.)
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

// `length` bytes drawn one by one from `alphabet` (one rng() call per byte).
inline std::string RandomString(std::mt19937& rng, std::size_t length, std::string_view alphabet) {
  std::string s(length, '\0');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}
