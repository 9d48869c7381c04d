#include "sweep/inputs/Placements.h"

#include <cstring>
#include <map>
#include <utility>

#include "sweep/inputs/Inputs.h"

std::vector<const char*> Placements(const char* text, int32_t length, int count) {
  // Every copy of a text made so far, by its address and length (a real
  // text's prefix shares its first byte with the whole).
  static std::map<std::pair<const char*, int32_t>, std::vector<Text>> copies;
  std::vector<Text>& made = copies[{text, length}];
  while (static_cast<int>(made.size()) + 1 < count) {
    Text copy = AllocateText(length);
    std::memcpy(WritableBytes(copy), text, static_cast<std::size_t>(length) + 1);
    made.push_back(std::move(copy));
  }
  std::vector<const char*> places{text};
  for (int i = 0; i + 1 < count; ++i) places.push_back(made[static_cast<std::size_t>(i)].bytes);
  return places;
}
