#pragma once
// Naive reference for PairBlock and PairBlockCi: try every offset forwards
// and compare the whole needle, exactly or with A-Z folded to a-z (nothing
// else folds). Header-only, so tests and fuzz targets can share it.
//
//   PairBlockReference(text, textLength, needle, needleLength, fold):
//     text     for an empty needle (also for an empty text)
//     text+n   the leftmost occurrence at 0-based offset n
//     null     no occurrence
// Reads text[0, textLength) and needle[0, needleLength) only.
#include <cstddef>

inline const char* PairBlockReference(const char* text, std::size_t textLength, const char* needle,
                                      std::size_t needleLength, bool fold) {
  const auto lower = [fold](char c) {
    const auto b = static_cast<unsigned char>(c);
    return fold && b >= 'A' && b <= 'Z' ? b + 0x20 : b;
  };
  for (std::size_t at = 0; at + needleLength <= textLength; ++at) {
    std::size_t k = 0;
    while (k < needleLength && lower(text[at + k]) == lower(needle[k])) ++k;
    if (k == needleLength) return text + at;
  }
  return needleLength == 0 ? text : nullptr;
}
