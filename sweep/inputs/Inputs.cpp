// The text families of the sweep (see Inputs.h). Texts are cached per case so
// that the timed loops see memory that was written once, before timing.
#include "sweep/inputs/Inputs.h"

#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include "driver/BenchText.h"
#include "sweep/inputs/WorstShapes.h"

namespace {
// The first 175 bytes of the benchmark's text are the sentence that it
// repeats 14 times ("...whether pigs have wongs "), with no occurrence of any
// of the needles below, in either letter case.
constexpr std::size_t SentenceLength = 175;

// The repeated sentence, `length` bytes of it.
void FillSentence(char* out, int32_t length) {
  const std::string_view sentence(SearchText, SentenceLength);
  for (int32_t i = 0; i < length; ++i) out[i] = sentence[static_cast<std::size_t>(i) % SentenceLength];
}

// Needles of the found and absent families, by length: a byte that the
// sentence never holds, then growing prefixes of the words around the
// benchmark's "wings", up to the benchmark's 42-byte LongPattern; a longer
// one is LongPattern followed by the sentence written backwards, repeated:
// bytes of the same prose that begin where the sentence never does ("ve
// wings"), so that the needle occurs nowhere in the repeated sentence, and
// whose tail is no stretch of the text (the sentence forwards would be: a
// backward verify would then run through most of the needle once a
// sentence).
std::string SentenceNeedle(int32_t length) {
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
      break;
  }
  const std::size_t longPattern = std::strlen(LongPattern);
  if (static_cast<std::size_t>(length) <= longPattern)
    return std::string(LongPattern, static_cast<std::size_t>(length));
  std::string needle(static_cast<std::size_t>(length), '\0');
  std::memcpy(needle.data(), LongPattern, longPattern);
  for (std::size_t i = longPattern; i < needle.size(); ++i)
    needle[i] = SearchText[SentenceLength - 1 - (i - longPattern) % SentenceLength];
  return needle;
}

void FillRandom(char* out, int32_t length) {
  // One fixed seed per size, so that every run searches the same bytes.
  std::mt19937 generator(static_cast<uint32_t>(length));
  std::uniform_int_distribution<int> byte(1, 255);  // no 0: the text is zero-terminated
  for (int32_t i = 0; i < length; ++i) out[i] = static_cast<char>(byte(generator));
}

Text MakeText(Family family, int32_t size, int32_t needleLength) {
  Text text = AllocateText(size);
  char* out = WritableBytes(text);
  switch (family) {
    case Family::Found: {
      const std::string needle = SentenceNeedle(needleLength);
      FillSentence(out, size);
      std::memcpy(out + size - needleLength, needle.data(), needle.size());
      break;
    }
    case Family::Absent:
      FillSentence(out, size);
      break;
    case Family::Random:
      FillRandom(out, size);
      break;
    case Family::Forward:
    case Family::PairMiddle:
    case Family::ShiftOne:
    case Family::Periodic:
      break;  // WorstText makes these
  }
  out[size] = '\0';
  return text;
}

// Found texts are made per needle length; absent and random texts are
// shared by every needle of their size.
int32_t CacheKeyLength(Family family, int32_t needleLength) { return family == Family::Found ? needleLength : 0; }
}  // namespace

Text AllocateText(int64_t length) {
  constexpr std::size_t Page = 4096;
  Text text;
  const std::size_t pages = (static_cast<std::size_t>(length) + Page) / Page;
  text.storage = std::make_unique_for_overwrite<char[]>(pages * Page + Page);
  const auto address = reinterpret_cast<uintptr_t>(text.storage.get());
  char* start = text.storage.get() + (Page - address % Page) % Page;
  start[length] = '\0';
  text.bytes = start;
  text.length = static_cast<int32_t>(length);
  return text;
}

char* WritableBytes(Text& text) { return text.storage.get() + (text.bytes - text.storage.get()); }

std::string_view FamilyName(Family family) {
  if (const WorstShape* shape = WorstShapeOf(family)) return shape->name;
  switch (family) {
    case Family::Found:
      return "found";
    case Family::Absent:
      return "absent";
    case Family::Random:
      return "random";
    default:
      break;
  }
  return "?";
}

std::string_view FamilyAim(Family family) {
  const WorstShape* shape = WorstShapeOf(family);
  return shape != nullptr ? shape->aim : "";
}

std::string Needle(Family family, int32_t size, int32_t length, LetterCase letterCase) {
  std::string needle;
  switch (family) {
    case Family::Found:
    case Family::Absent:
      needle = SentenceNeedle(length);
      break;
    case Family::Forward:
    case Family::PairMiddle:
    case Family::Periodic:
    case Family::ShiftOne:
      needle = WorstNeedle(*WorstShapeOf(family), length, LetterCase::AsIs);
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
  if (const WorstShape* shape = WorstShapeOf(family)) return WorstText(*shape, size, needleLength);
  static std::map<std::tuple<Family, int32_t, int32_t>, Text> cache;
  const auto key = std::make_tuple(family, size, CacheKeyLength(family, needleLength));
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, MakeText(family, size, needleLength)).first;
  return found->second;
}
