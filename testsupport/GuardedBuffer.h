#pragma once
// Memory with an unreadable page on each side, for tests that must crash on
// any read outside the bytes a routine may read.
//
//   [PROT_NONE page][capacity bytes, rounded up to whole pages][PROT_NONE page]
//
// PlaceAtEnd puts bytes so that the last one is the last readable byte before
// the upper guard page; PlaceAtStart so that the first one is the first byte
// after the lower guard page. Every other byte of the region is set to Filler
// (0xA5) first, so that a missing terminator test is not hidden by a
// neighbouring zero.
#include <cstddef>
#include <string>
#include <string_view>

class GuardedBuffer {
 public:
  static constexpr unsigned char Filler = 0xA5;

  explicit GuardedBuffer(std::size_t capacity = 4096);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // Copies bytes hard against the upper guard page; returns the first byte.
  [[nodiscard]] char* PlaceAtEnd(std::string_view bytes);
  // Copies bytes hard against the lower guard page; returns the first byte.
  [[nodiscard]] char* PlaceAtStart(std::string_view bytes);
  // A zero-terminated copy of text whose terminator is the last readable byte.
  [[nodiscard]] const char* StringAtEnd(std::string_view text) { return PlaceAtEnd(std::string(text) + '\0'); }
  // A zero-terminated copy of text beginning at the first readable byte.
  [[nodiscard]] const char* StringAtStart(std::string_view text) { return PlaceAtStart(std::string(text) + '\0'); }

  [[nodiscard]] std::size_t capacity() const { return capacity_; }

 private:
  unsigned char* region_ = nullptr;  // first readable byte
  std::size_t capacity_ = 0;         // readable bytes
  std::size_t page_ = 0;
};

// Calls check(text, pattern, where) for a text and a pattern placed hard
// against unreadable pages in every way the routines' tests use: each led by
// 0..15 bytes of 'q' (so the strings start at all 16 offsets of a block), and
// each either ending with its terminator as the last readable byte or starting
// at the first one. `where` names the placement for a failure message.
template <class Check>
void ForEachGuardedPlacement(GuardedBuffer& textBuffer, GuardedBuffer& patternBuffer, std::string_view text,
                             std::string_view pattern, Check&& check) {
  for (int shift = 0; shift < 16; ++shift) {
    const std::string prefix(static_cast<std::size_t>(shift), 'q');
    const std::string ledText = prefix + std::string(text), ledPattern = prefix + std::string(pattern);
    for (int placement = 0; placement < 4; ++placement) {
      const bool textAtStart = (placement & 1) != 0, patternAtStart = (placement & 2) != 0;
      const char* placedText = textAtStart ? textBuffer.StringAtStart(ledText) : textBuffer.StringAtEnd(ledText);
      const char* placedPattern =
          patternAtStart ? patternBuffer.StringAtStart(ledPattern) : patternBuffer.StringAtEnd(ledPattern);
      check(placedText, placedPattern, " shift=" + std::to_string(shift) + " placement=" + std::to_string(placement));
    }
  }
}
