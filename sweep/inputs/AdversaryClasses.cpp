// The adversaries' position classes (AdversaryClasses.h).
#include "sweep/inputs/AdversaryClasses.h"

#include <cstring>
#include <map>
#include <tuple>

std::string_view ClassName(int index) {
  static constexpr std::array<std::string_view, ClassCount> names = {
      "first",           "second", "two before the middle", "just before the middle", "at the middle",
      "just after the middle", "next to last", "last"};
  // An index outside 0 to 7 gives "?" instead of reading past the table. The table's order must
  // stay that of OddPositions, since callers use one index for both.
  return index >= 0 && index < ClassCount ? names[static_cast<std::size_t>(index)] : "?";
}

std::string_view AdversaryFamilyName(AdversaryFamily family) {
  if (family.shape == Shape::Run) return family.filler == Filler::Clean ? "adv_run" : "adv_run_strewn";
  return family.filler == Filler::Clean ? "adv_periodic" : "adv_periodic_strewn";
}

std::string_view AdversaryFamilyAim(AdversaryFamily family) {
  if (family.shape == Shape::Run)
    return family.filler == Filler::Clean
               ? "a run of a against one b in a run of a, the b at each position class (needle nNatP: the b at P "
                 "from 0); the b nowhere else in the text"
               : "a run of a strewn with b against one b in a run of a, the b at each position class (needle "
                 "nNatP: the b at P from 0); every window with the b in place holds a second b";
  return family.filler == Filler::Clean
             ? "abab... against the period ab with one byte replaced by c, at each position class (needle nNatP: "
               "the c at P from 0); the c nowhere else in the text"
             : "abab... strewn with c against the period ab with one byte replaced by c, at each position class "
               "(needle nNatP: the c at P from 0); every window with the c in place holds a second c";
}

// P is the odd byte's 0-based offset, not its class index: class 3 of a 16-byte needle is n16at7.
std::string ClassNeedleName(int32_t length, int32_t odd) {
  std::string name = "n";
  name += std::to_string(length);
  name += "at";
  name += std::to_string(odd);
  return name;
}

// Lays the filler over the whole length, then overwrites one byte, so the bytes after the odd one
// keep their phase: Period, 16, 7 gives abababacabababab.
std::string ClassNeedle(Shape shape, int32_t length, int32_t odd, LetterCase letterCase) {
  std::string needle(static_cast<std::size_t>(length), '\0');
  for (int32_t i = 0; i < length; ++i) needle[static_cast<std::size_t>(i)] = FillerByte(shape, i);
  needle[static_cast<std::size_t>(odd)] = OddByte(shape);
  // Runs after the odd byte is placed, so that it is raised too. The range test keeps the shift of
  // 0x20 to ASCII letters, whatever the locale.
  if (letterCase == LetterCase::Upper)
    for (char& c : needle)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  return needle;
}

namespace {
// The filler, its odd bytes on the grid that ends at the occurrence's
// (Strewn), then the needle. The needle starts at an even offset, so that
// in Period its bytes keep the filler's phase.
Text MakeClassText(AdversaryFamily family, int32_t size, int32_t length, int32_t odd) {
  Text text = AllocateText(size);
  char* out = WritableBytes(text);
  if (family.shape == Shape::Run)
    std::memset(out, 'a', static_cast<std::size_t>(size));
  else
    for (int32_t i = 0; i < size; ++i) out[i] = FillerByte(family.shape, i);
  const int32_t start = size - length;
  if (family.filler == Filler::Strewn) {
    const int32_t d = StrewnSpacing(family.shape, length, odd);
    // Steps back from the occurrence's own odd byte. For size 65536, length 16, odd 7, start is
    // 65520 and d is 8: odd bytes go at 65519, 65511 and so on down to 7. When d is odd or just
    // below it, the first step lands inside the needle's place and is skipped. The loop ends only
    // because d is positive, at least 8 for the swept lengths.
    for (int32_t at = start + odd - d; at >= 0; at -= d)
      if (at < start) out[at] = OddByte(family.shape);
  }
  // Lower case always, as the filler is; an upper-case needle is meant to find this same text by
  // folding.
  const std::string needle = ClassNeedle(family.shape, length, odd, LetterCase::AsIs);
  std::memcpy(out + start, needle.data(), needle.size());
  // The terminator goes one past the text's size bytes, so the allocation must have room for it.
  out[size] = '\0';
  return text;
}
}  // namespace

const Text& ClassText(AdversaryFamily family, int32_t size, int32_t length, int32_t odd) {
  static std::map<std::tuple<Shape, Filler, int32_t, int32_t, int32_t>, Text> cache;
  const auto key = std::make_tuple(family.shape, family.filler, size, length, odd);
  auto found = cache.find(key);
  // The text is built only on a miss. Map nodes don't move on later insertions, which keeps
  // references already handed out valid.
  if (found == cache.end()) found = cache.emplace(key, MakeClassText(family, size, length, odd)).first;
  return found->second;
}
