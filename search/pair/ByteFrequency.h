#pragma once
// How common each byte value is in real text: the table a choice of
// PairBlock's probe bytes by rarity ranks them by (docs/pair-block.md says
// how that rule measured against the probes by position, which the forms
// keep). Written by tools/byte_frequencies.py (do not edit), which says
// which texts and how they are weighed. kByteFrequency[b] is b's share of
// the texts scaled to 0..65535; 0 only for a byte none holds.
#include <cstdint>

namespace pairblock {

// Twelve values a row, as written.
// clang-format off
inline constexpr uint16_t kByteFrequency[256] = {
    2632, 205, 110, 61, 97, 66, 37, 40, 124, 441, 1270, 36,
    40, 28, 153, 420, 144, 25, 27, 16, 36, 24, 21, 20,
    67, 16, 11, 207, 15, 11, 7, 108, 7118, 34, 113, 19,
    206, 201, 44, 70, 218, 195, 145, 37, 413, 371, 426, 104,
    93, 183, 95, 170, 39, 50, 23, 26, 52, 63, 156, 176,
    85, 86, 82, 27, 112, 249, 102, 106, 209, 108, 47, 64,
    624, 239, 25, 23, 199, 103, 56, 57, 79, 12, 66, 89,
    166, 54, 30, 45, 56, 19, 9, 233, 32, 38, 15, 983,
    26, 1381, 303, 584, 611, 2183, 514, 356, 668, 1201, 34, 130,
    726, 692, 1247, 1318, 530, 37, 1331, 1182, 1827, 599, 188, 252,
    112, 354, 42, 45, 37, 52, 16, 28, 1259, 376, 627, 377,
    202, 285, 90, 172, 152, 446, 80, 437, 324, 233, 123, 206,
    130, 63, 58, 48, 919, 72, 62, 73, 88, 52, 117, 88,
    149, 99, 54, 88, 130, 79, 52, 49, 90, 79, 53, 55,
    90, 34, 39, 35, 47, 85, 83, 100, 492, 154, 260, 129,
    218, 519, 154, 134, 540, 153, 313, 331, 404, 469, 651, 206,
    121, 52, 91, 59, 40, 59, 31, 57, 29, 32, 19, 9,
    11, 10, 12, 11, 4022, 1683, 35, 15, 14, 11, 12, 23,
    23, 10, 13, 18, 9, 9, 11, 25, 32, 21, 894, 161,
    313, 530, 402, 289, 370, 244, 23, 41, 27, 28, 24, 191,
    40, 19, 17, 38, 21, 22, 39, 37, 58, 37, 49, 37,
    36, 46, 66, 671,
};
// clang-format on

}  // namespace pairblock
