#pragma once
// Small string helpers shared by the routines' tests: random texts over a
// small alphabet, and the needles of the guard-page sweeps. (Bytes made readable for a failure message:
// Printable(bytes, Utf8::Escaped), console/Printable.h.)
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// `length` bytes drawn one by one from `alphabet` (one rng() call per byte).
inline std::string RandomString(std::mt19937& rng, std::size_t length, std::string_view alphabet) {
  std::string s(length, '\0');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// The needle lengths of a guard-page sweep: 0 to 33 (two 16-byte blocks and
// one more), 63 to 65 and 255 to 257.
inline std::vector<int> GuardSweepNeedleLengths() {
  std::vector<int> lengths;
  for (int n = 0; n <= 33; ++n) lengths.push_back(n);
  for (int n : {63, 64, 65, 255, 256, 257}) lengths.push_back(n);
  return lengths;
}

// The needles of `length` bytes a guard-page sweep tries on `text`, chosen so
// that matches happen: one cut from the text at a random offset, one cut from
// its end, and a near miss (the first with its last byte changed to `absent`,
// a byte the text never holds); one longer than the text begins with the
// whole text, so that a partial match runs into its end, and one more is
// random. The empty needle alone for a length of 0.
inline std::vector<std::string> GuardSweepNeedles(std::mt19937& rng, std::string_view alphabet, const std::string& text,
                                                  int length, char absent) {
  const int n = static_cast<int>(text.size());
  if (length == 0) return {""};
  if (length > n)
    return {text + RandomString(rng, static_cast<std::size_t>(length - n), alphabet),
            RandomString(rng, static_cast<std::size_t>(length), alphabet)};
  const std::string cut = text.substr(rng() % static_cast<unsigned>(n - length + 1), static_cast<std::size_t>(length));
  std::string nearMiss = cut;
  nearMiss.back() = absent;
  return {cut, text.substr(static_cast<std::size_t>(n - length)), nearMiss};
}
