#pragma once
// The input layout shared by the fuzz targets, and the guard-page placement of
// the strings they search.
//
//   byte 0   placement: bit 0 puts the text right after an unreadable page
//            instead of ending it at the last byte before one; bit 1 does the
//            same for the pattern; bit 2 passes a negative pattern length
//            (BoyerMoore)
//   byte 1   mode, as a signed byte (0x80 stands for INT32_MIN)
//   byte 2-3 start, a little-endian signed 16-bit value (0x8000 stands for
//            INT32_MIN, 0x7FFF for INT32_MAX)
//   byte 4   the resume cell's offset before the call (InstrCi)
//   byte 5   pattern length: the next that many bytes (fewer if the input
//            ends) are the pattern, the rest is the text
//
// Zero-terminated routines see each string up to its first zero byte, copied
// with its terminator as the last readable byte (or its first byte the first
// readable one); the bytes around it are 0xA5, so a missing terminator test
// reads filler and then faults instead of stopping on a neighbouring zero.
// BoyerMoore gets the raw bytes, zeros included, without a terminator.
//
// One pair of guarded buffers serves the whole process: mapping pages for
// every input would dominate the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "testsupport/GuardedBuffer.h"

namespace fuzz {

struct Input {
  bool textAtStart = false;
  bool patternAtStart = false;
  bool negativeLength = false;
  int32_t mode = 0;
  int32_t start = 0;
  int32_t resume = 0;
  std::string_view text;
  std::string_view pattern;
};

inline constexpr std::size_t HeaderSize = 6;
// Larger inputs are skipped: each string and its terminator must fit one buffer.
inline constexpr std::size_t BufferCapacity = 8192;

inline bool Split(const uint8_t* data, std::size_t size, Input& in) {
  if (size < HeaderSize || size - HeaderSize >= BufferCapacity) return false;
  in.textAtStart = (data[0] & 1) != 0;
  in.patternAtStart = (data[0] & 2) != 0;
  in.negativeLength = (data[0] & 4) != 0;
  in.mode = data[1] == 0x80 ? INT32_MIN : static_cast<int8_t>(data[1]);
  const uint16_t rawStart = static_cast<uint16_t>(data[2] | data[3] << 8);
  in.start = rawStart == 0x8000 ? INT32_MIN : rawStart == 0x7FFF ? INT32_MAX : static_cast<int16_t>(rawStart);
  in.resume = data[4];
  const char* rest = reinterpret_cast<const char*>(data + HeaderSize);
  const std::size_t restSize = size - HeaderSize;
  const std::size_t patternSize = data[5] < restSize ? data[5] : restSize;
  in.pattern = std::string_view(rest, patternSize);
  in.text = std::string_view(rest + patternSize, restSize - patternSize);
  return true;
}

// The part of a string a zero-terminated routine sees.
inline std::string_view UpToZero(std::string_view s) { return s.substr(0, s.find('\0')); }

inline GuardedBuffer& TextBuffer() {
  static GuardedBuffer buffer(BufferCapacity);
  return buffer;
}
inline GuardedBuffer& PatternBuffer() {
  static GuardedBuffer buffer(BufferCapacity);
  return buffer;
}

// Zero-terminated copies, against or right after a guard page.
inline const char* PlaceString(GuardedBuffer& buffer, std::string_view s, bool atStart) {
  const std::string_view visible = UpToZero(s);
  return atStart ? buffer.StringAtStart(visible) : buffer.StringAtEnd(visible);
}
// Unterminated copies whose last byte is the last readable one, or whose first
// byte is the first readable one.
inline const char* PlaceBytes(GuardedBuffer& buffer, std::string_view s, bool atStart) {
  return atStart ? buffer.PlaceAtStart(s) : buffer.PlaceAtEnd(s);
}

inline void PrintBytes(const char* label, std::string_view s) {
  std::fprintf(stderr, "%s (%zu bytes):", label, s.size());
  for (unsigned char c : s) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
}

// Prints the decoded input and what disagreed, then stops the process so that
// libFuzzer saves the input as a crash.
[[noreturn]] inline void Mismatch(const char* routine, const Input& in, long long got, long long expected) {
  std::fprintf(stderr, "%s mismatch: got %lld, expected %lld\n", routine, got, expected);
  std::fprintf(stderr, "start %d, mode %d, resume %d, text %s, pattern %s%s\n", in.start, in.mode, in.resume,
               in.textAtStart ? "after a guard page" : "against a guard page",
               in.patternAtStart ? "after a guard page" : "against a guard page",
               in.negativeLength ? ", negative pattern length" : "");
  PrintBytes("text", in.text);
  PrintBytes("pattern", in.pattern);
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace fuzz
