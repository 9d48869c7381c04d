// The text families of the sweep (see Inputs.h). Texts are cached per case so
// that the timed loops see memory that was written once, before timing.
#include "sweep/Inputs.h"

#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include "driver/BenchText.h"

namespace {
// The first 175 bytes of the benchmark's text are the sentence that it
// repeats 14 times ("...whether pigs have wongs "), with no occurrence of any
// of the needles below, in either letter case.
constexpr std::size_t SentenceLength = 175;

// Needles of the found and absent families, by length: a byte that the
// sentence never holds, then growing prefixes of the words around the
// benchmark's "wings", up to the benchmark's 42-byte LongPattern.
std::string_view SentenceNeedle(int32_t length) {
  switch (length) {
    case 1:
      return "z";
    case 2:
      return "wi";
    case 5:
      return "wings";
    case 16:
      return "wings and fly li";
    default:
      return std::string_view(LongPattern, static_cast<std::size_t>(length));
  }
}

Text Allocate(int32_t length) {
  constexpr std::size_t Alignment = 4096;
  Text text;
  // Room for the terminator, rounded up to whole pages, and slack to align
  // the start.
  const std::size_t blocks = (static_cast<std::size_t>(length) + Alignment) / Alignment;
  text.storage = std::make_unique<char[]>(blocks * Alignment + Alignment);
  const auto address = reinterpret_cast<uintptr_t>(text.storage.get());
  text.bytes = text.storage.get() + (Alignment - address % Alignment) % Alignment;
  text.length = length;
  return text;
}

char* Writable(Text& text) { return text.storage.get() + (text.bytes - text.storage.get()); }

// The repeated sentence, `length` bytes of it.
void FillSentence(char* out, int32_t length) {
  const std::string_view sentence(SearchText, SentenceLength);
  for (int32_t i = 0; i < length; ++i) out[i] = sentence[static_cast<std::size_t>(i) % SentenceLength];
}

void FillRandom(char* out, int32_t length) {
  // One fixed seed per size, so that every run searches the same bytes.
  std::mt19937 generator(static_cast<uint32_t>(length));
  std::uniform_int_distribution<int> byte(1, 255);  // no 0: the text is zero-terminated
  for (int32_t i = 0; i < length; ++i) out[i] = static_cast<char>(byte(generator));
}

Text MakeText(Family family, int32_t size, int32_t needleLength) {
  Text text = Allocate(size);
  char* out = Writable(text);
  switch (family) {
    case Family::Found: {
      const std::string_view needle = SentenceNeedle(needleLength);
      FillSentence(out, size);
      std::memcpy(out + size - needleLength, needle.data(), needle.size());
      break;
    }
    case Family::Absent:
      FillSentence(out, size);
      break;
    case Family::Pathological:
      std::memset(out, 'a', static_cast<std::size_t>(size));
      out[size - 1] = 'b';
      break;
    case Family::Random:
      FillRandom(out, size);
      break;
  }
  out[size] = '\0';
  return text;
}

// Found and pathological texts are made per needle length; absent and random
// texts are shared by every needle of their size.
int32_t CacheKeyLength(Family family, int32_t needleLength) {
  return family == Family::Found || family == Family::Pathological ? needleLength : 0;
}
}  // namespace

std::string_view FamilyName(Family family) {
  switch (family) {
    case Family::Found:
      return "found";
    case Family::Absent:
      return "absent";
    case Family::Pathological:
      return "patho";
    case Family::Random:
      return "random";
  }
  return "?";
}

std::string Needle(Family family, int32_t size, int32_t length, LetterCase letterCase) {
  std::string needle;
  switch (family) {
    case Family::Found:
    case Family::Absent:
      needle = SentenceNeedle(length);
      break;
    case Family::Pathological:
      needle.assign(static_cast<std::size_t>(length - 1), 'a');
      needle += 'b';
      break;
    case Family::Random: {
      const Text& text = CaseText(family, size, length);
      needle.assign(text.bytes + size - length, static_cast<std::size_t>(length));
      break;
    }
  }
  if (letterCase == LetterCase::Upper) {
    for (char& c : needle)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return needle;
}

const Text& CaseText(Family family, int32_t size, int32_t needleLength) {
  static std::map<std::tuple<Family, int32_t, int32_t>, Text> cache;
  const auto key = std::make_tuple(family, size, CacheKeyLength(family, needleLength));
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, MakeText(family, size, needleLength)).first;
  return found->second;
}
