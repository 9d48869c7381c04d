// The dispatcher alone (PairBlock.cpp), linked with stand-in forms that each
// answer with a mark of their own: PairBlock and PairBlockCi must call the
// exact and the folded form of the width PairBlockWidth reports, the widest
// that PairBlockRuns, with the caller's arguments as they are. The forms'
// results are all the same on every input, so only their marks tell them
// apart.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "search/pair/PairBlock.h"

namespace {

// A stand-in form's mark: the offset into the text it answers with.
constexpr std::ptrdiff_t Mark(PairWidth width, bool folded) {
  return 1 + static_cast<std::ptrdiff_t>(width) + (folded ? 4 : 0);
}

struct Call {
  const char* text = nullptr;
  std::size_t textLength = 0;
  const char* needle = nullptr;
  std::size_t needleLength = 0;
} last;

const char* Answer(PairWidth width, bool folded, const char* text, std::size_t textLength, const char* needle,
                   std::size_t needleLength) {
  last = {text, textLength, needle, needleLength};
  return text + Mark(width, folded);
}

}  // namespace

// clang-format off
const char* PairBlock_sse2(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Sse2, false, t, n, p, m); }
const char* PairBlock_avx2(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Avx2, false, t, n, p, m); }
const char* PairBlock_avx512(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Avx512, false, t, n, p, m); }
const char* PairBlock_avx512vbmi(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Avx512Vbmi, false, t, n, p, m); }
const char* PairBlockCi_sse2(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Sse2, true, t, n, p, m); }
const char* PairBlockCi_avx2(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Avx2, true, t, n, p, m); }
const char* PairBlockCi_avx512(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Avx512, true, t, n, p, m); }
const char* PairBlockCi_avx512vbmi(const char* t, std::size_t n, const char* p, std::size_t m) { return Answer(PairWidth::Avx512Vbmi, true, t, n, p, m); }
// clang-format on

namespace {

TEST(PairBlockDispatch, CallsTheNamedFormsOfTheWidthItReports) {
  const PairWidth width = PairBlockWidth();
  const PairWidth widest = PairBlockRuns(PairWidth::Avx512Vbmi) ? PairWidth::Avx512Vbmi
                           : PairBlockRuns(PairWidth::Avx512)   ? PairWidth::Avx512
                           : PairBlockRuns(PairWidth::Avx2)     ? PairWidth::Avx2
                                                                : PairWidth::Sse2;
  ASSERT_EQ(std::string(PairWidthName(width)), PairWidthName(widest));
  const char text[] = "a text of some thirty-two bytes.";
  const char needle[] = "needle";
  for (bool folded : {false, true}) {
    last = {};
    const char* found = folded ? PairBlockCi(text, 32, needle, 6) : PairBlock(text, 32, needle, 6);
    EXPECT_EQ(found - text, Mark(width, folded)) << PairWidthName(width) << (folded ? " folded" : " exact");
    EXPECT_EQ(last.text, text);
    EXPECT_EQ(last.textLength, 32u);
    EXPECT_EQ(last.needle, needle);
    EXPECT_EQ(last.needleLength, 6u);
  }
  // The choice is kept: a second call takes the same forms.
  EXPECT_EQ(PairBlock(text, 32, needle, 6) - text, Mark(width, false));
  EXPECT_EQ(PairBlockWidth(), width);
}

TEST(PairBlockDispatch, NamesEveryWidth) {
  const struct {
    PairWidth width;
    const char* name;
  } cases[] = {{PairWidth::Sse2, "sse2"},
               {PairWidth::Avx2, "avx2"},
               {PairWidth::Avx512, "avx512"},
               {PairWidth::Avx512Vbmi, "avx512vbmi"}};
  for (const auto& c : cases) EXPECT_STREQ(PairWidthName(c.width), c.name);
  // A wider width runs only where the narrower ones do.
  for (PairWidth wider : {PairWidth::Avx2, PairWidth::Avx512, PairWidth::Avx512Vbmi}) {
    if (PairBlockRuns(wider)) {
      EXPECT_TRUE(PairBlockRuns(static_cast<PairWidth>(static_cast<int>(wider) - 1))) << PairWidthName(wider);
    }
  }
}

}  // namespace
