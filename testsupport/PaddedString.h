#pragma once
// A zero-terminated copy of a text placed `pad` bytes after a 16-byte
// boundary, with `tail` planted right after its terminator and `filler`
// (repeated) everywhere else before and after: a routine that reads before
// the text or past its terminator meets bytes that can change its result.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class PaddedString {
 public:
  explicit PaddedString(std::string_view text, std::size_t pad = 0, std::string_view filler = "a",
                        std::string_view tail = {}) {
    const std::size_t size = pad + text.size() + 1 + tail.size() + 64;
    storage_ = std::make_unique<char[]>(size + 16);
    char* base = storage_.get() + (16 - reinterpret_cast<std::uintptr_t>(storage_.get()) % 16) % 16;
    for (std::size_t i = 0; i < size; ++i) base[i] = filler.empty() ? 'a' : filler[i % filler.size()];
    text_ = base + pad;
    char* at = text_;
    for (char c : text) *at++ = c;
    *at++ = 0;
    for (char c : tail) *at++ = c;
  }
  [[nodiscard]] const char* get() const { return text_; }

 private:
  std::unique_ptr<char[]> storage_;
  char* text_ = nullptr;
};
