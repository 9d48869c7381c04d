// The copies a case is timed on: the text's bytes and terminator at other
// pages, made once and kept.
#include "sweep/inputs/Placements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "sweep/inputs/Inputs.h"

namespace {

TEST(Placements, CopiesTheTextAndItsTerminatorOntoPagesOfTheirOwn) {
  // A length inside a page, one a byte short of a page (the terminator is
  // the page's last byte), and one over many pages.
  for (const int32_t length : {300, 4095, 70000}) {
    Text text = AllocateText(length);
    char* bytes = WritableBytes(text);
    for (int32_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const auto places = Placements(text.bytes, length, 4);
    ASSERT_EQ(places.size(), 4u) << length;
    EXPECT_EQ(places[0], text.bytes) << "the first place is the text itself";
    std::set<uintptr_t> pages;
    for (const char* place : places) {
      const auto address = reinterpret_cast<uintptr_t>(place);
      EXPECT_EQ(address % 4096, 0u) << length;
      EXPECT_EQ(std::memcmp(place, text.bytes, static_cast<std::size_t>(length)), 0) << length;
      EXPECT_EQ(place[length], '\0') << length;
      pages.insert(address);
    }
    EXPECT_EQ(pages.size(), 4u) << "four places, four addresses";
    // Asked again, the same copies: a case's places never move.
    EXPECT_EQ(Placements(text.bytes, length, 4), places);
    EXPECT_EQ(Placements(text.bytes, length, 2), (std::vector<const char*>{places[0], places[1]}));
  }
}

TEST(Placements, OnePlaceIsTheTextAlone) {
  const std::string text = "no copy";
  EXPECT_EQ(Placements(text.c_str(), static_cast<int32_t>(text.size()), 1),
            std::vector<const char*>{text.c_str()});
}

TEST(Placements, APrefixIsCopiedApartFromTheWhole) {
  // A real text cut to a size shares its first byte with the whole; its
  // copies end where it does.
  Text text = AllocateText(100);
  std::memset(WritableBytes(text), 'x', 100);
  WritableBytes(text)[40] = '\0';
  const auto whole = Placements(text.bytes, 100, 2);
  const auto prefix = Placements(text.bytes, 40, 2);
  EXPECT_NE(whole[1], prefix[1]);
  EXPECT_EQ(prefix[1][40], '\0');
  EXPECT_EQ(std::strlen(prefix[1]), 40u);
}

}  // namespace
