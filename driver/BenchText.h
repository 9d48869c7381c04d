#pragma once
// The benchmark's constant inputs: the text every test searches and its four
// patterns, all zero-terminated.
//
// SearchText is 2661 bytes at a 16-byte boundary: 14 copies of a 175-byte
// sentence about pigs that "have wongs", then a 211-byte sentence in which
// they "have wings and fly like elephants in the sky...". The only "wings",
// in any letter case, begins at offset 2619, 42 bytes before the end; there is
// no capital W anywhere.

alignas(16) extern const char SearchText[2662];
extern const char ShortPattern[6];    // "wings"
extern const char ShortPatternCi[6];  // "Wings"
extern const char LongPatternCi[40];  // "Wings and fly like elephants in the sky"
extern const char LongPattern[43];    // "ve wings and fly like elephants in the sky"
