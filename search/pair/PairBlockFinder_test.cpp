// PairBlockFinder searching many texts with one build: the same answers as
// the reference and the one-shot forms on every text, whatever came before;
// its own copy of the needle; copies and moves. (Every width's finder also
// runs through PairBlock_test's and the guard sweep's tables, built for each
// call: testsupport/PairBlockForms.h.)
#include "search/pair/PairBlockFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/TestStrings.h"
#include "testsupport/reference/PairBlockReference.h"

namespace {

int64_t OffsetOf(const char* found, const char* text) { return found == nullptr ? -1 : found - text; }

PairBlockFinder Make(const std::string& needle, PairWidth width, bool fold) {
  if (fold) return PairBlockFinderCi(needle.data(), needle.size(), width);
  return PairBlockFinder(needle.data(), needle.size(), width);
}

const PairWidth Widths[] = {PairWidth::Sse2, PairWidth::Avx2, PairWidth::Avx512, PairWidth::Avx512Vbmi};

// Needles of every probe count, around the block widths, and long ones that
// make the search switch to Two-Way on runs of `a` (where the finder's own
// factorisation is used); texts drawn so that each needle is found early,
// late, under folding only, or not at all, the long needles' over runs of
// `a` with a `b` placed at random. Each finder searches every text of its
// round, twice over in a fresh order, interleaved with a second finder.
TEST(PairBlockFinder, OneFinderSearchesManyTextsRight) {
  const uint32_t seed = std::random_device{}();
  std::mt19937 rng(seed);
  const std::string alphabet = "aAbB\xff";
  for (PairWidth width : Widths) {
    if (!PairBlockRuns(width)) continue;
    for (bool fold : {false, true}) {
      for (std::size_t length : {1, 2, 3, 5, 16, 33, 64, 65, 300, 1401}) {
        const bool spike = length > 1000;
        std::string needle =
            spike ? std::string(700, 'a') + "b" + std::string(700, 'a') : RandomString(rng, length, alphabet);
        const std::string reversed(needle.rbegin(), needle.rend());
        // Each text with the offsets the reference gives for the needle and
        // for the reversed needle.
        std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> texts;
        for (int k = 0; k < 40; ++k) {
          std::string text = spike ? std::string(rng() % 12000, 'a') : RandomString(rng, rng() % 2000, alphabet);
          if (spike && rng() % 2 != 0 && !text.empty()) text[rng() % text.size()] = 'b';
          if (rng() % 2 != 0 && text.size() >= needle.size()) {
            std::string placed = needle;
            if (fold && rng() % 2 != 0)
              for (char& c : placed)
                if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') c = static_cast<char>(c ^ 0x20);
            text.replace(rng() % (text.size() - needle.size() + 1), needle.size(), placed);
          }
          const auto reference = [&](const std::string& n) {
            return OffsetOf(PairBlockReference(text.data(), text.size(), n.data(), n.size(), fold), text.data());
          };
          const std::pair<int64_t, int64_t> expected{reference(needle), reference(reversed)};
          texts.emplace_back(std::move(text), expected);
        }
        const PairBlockFinder finder = Make(needle, width, fold);
        const PairBlockFinder other = Make(reversed, width, fold);
        needle.assign(needle.size(), 'z');  // the finders keep copies of their own
        for (int pass = 0; pass < 2; ++pass) {
          for (const auto& [text, expected] : texts) {
            ASSERT_EQ(OffsetOf(finder.Find(text.data(), text.size()), text.data()), expected.first)
                << "seed " << seed << ", " << PairWidthName(width) << (fold ? " folded" : " exact") << ", needle of "
                << length << ", text of " << text.size() << ", pass " << pass;
            ASSERT_EQ(OffsetOf(other.Find(text.data(), text.size()), text.data()), expected.second)
                << "seed " << seed << ", the second finder, needle of " << length;
          }
          std::shuffle(texts.begin(), texts.end(), rng);
        }
      }
    }
  }
}

// A width this processor lacks is refused when the finder is built (on the
// emulated narrower processors, qemu/, the wider widths), not at its search.
TEST(PairBlockFinder, RefusesAWidthThisProcessorLacks) {
  for (PairWidth width : Widths) {
    if (PairBlockRuns(width)) {
      EXPECT_NO_THROW(PairBlockFinder("ab", 2, width)) << PairWidthName(width);
      continue;
    }
    EXPECT_THROW(PairBlockFinder("ab", 2, width), std::invalid_argument) << PairWidthName(width);
    EXPECT_THROW(PairBlockFinderCi("ab", 2, width), std::invalid_argument) << PairWidthName(width);
  }
}

TEST(PairBlockFinder, SaysWhatItWasBuiltWith) {
  const PairBlockFinder exact("needle", 6);
  EXPECT_EQ(exact.Width(), PairBlockWidth());
  EXPECT_FALSE(exact.Folds());
  EXPECT_EQ(std::string(exact.Needle(), exact.NeedleLength()), "needle");
  const PairBlockFinderCi folded("Needle", 6, PairWidth::Sse2);
  EXPECT_EQ(folded.Width(), PairWidth::Sse2);
  EXPECT_TRUE(folded.Folds());
  const std::string text = "a Needle, a needle";
  EXPECT_EQ(OffsetOf(exact.Find(text.data(), text.size()), text.data()), 12);
  EXPECT_EQ(OffsetOf(folded.Find(text.data(), text.size()), text.data()), 2);
  const PairBlockFinder empty(nullptr, 0);
  EXPECT_EQ(empty.Find(text.data(), text.size()), text.data());
  EXPECT_EQ(empty.Find(nullptr, 0), nullptr);
  EXPECT_EQ(exact.Find(nullptr, 0), nullptr);
}

// A copy searches for the same needle with its own bytes, an assignment
// replaces the needle, and a finder moved from searches for the empty needle.
TEST(PairBlockFinder, CopiesAndMoves) {
  const std::string text = "xx wings, WINGS, wongs";
  PairBlockFinderCi original("wongs", 5);
  PairBlockFinder copy = original;
  EXPECT_TRUE(copy.Folds());
  EXPECT_NE(copy.Needle(), original.Needle());
  EXPECT_EQ(OffsetOf(copy.Find(text.data(), text.size()), text.data()), 17);
  copy = PairBlockFinder("WINGS", 5);
  EXPECT_FALSE(copy.Folds());
  EXPECT_EQ(OffsetOf(copy.Find(text.data(), text.size()), text.data()), 10);
  PairBlockFinder moved = std::move(copy);
  EXPECT_EQ(OffsetOf(moved.Find(text.data(), text.size()), text.data()), 10);
  EXPECT_EQ(copy.NeedleLength(), 0u);  // NOLINT(bugprone-use-after-move): what a moved-from finder holds
  EXPECT_EQ(copy.Find(text.data(), text.size()), text.data());
  copy = original;
  EXPECT_EQ(OffsetOf(copy.Find(text.data(), text.size()), text.data()), 17);
  // Needles past the length a finder holds in itself, whose copies are
  // allocated: each assignment over one frees it (the sanitizers' build
  // reports one left behind), a self-assignment keeps it.
  const std::string first = std::string(40, 'x') + "first", second = std::string(40, 'x') + "second";
  const std::string longText = std::string(100, 'x') + "second" + std::string(40, 'x') + "first";
  PairBlockFinder held(first.data(), first.size());
  const PairBlockFinder other(second.data(), second.size());
  held = other;
  EXPECT_EQ(OffsetOf(held.Find(longText.data(), longText.size()), longText.data()), 60);
  held = PairBlockFinder(first.data(), first.size());
  EXPECT_EQ(OffsetOf(held.Find(longText.data(), longText.size()), longText.data()), 106);
  const PairBlockFinder& self = held;
  held = self;
  EXPECT_EQ(OffsetOf(held.Find(longText.data(), longText.size()), longText.data()), 106);
}

// Finders moved about as a container moves them (grown, then reversed: move
// construction and move assignment), their sources then left or reused.
// A finder keeps a short needle's copy and its factorisation in its own
// bytes, which a move must take along: each needle here is searched on a
// text that makes the search switch to Two-Way (the factorisation's use),
// with its occurrence past the switch, and where it does not occur. The
// needles: (ab)^k bb (ab)^k, whose every even position over (ab)^n is a
// candidate refused at the same byte, at 18 bytes (held inline), 30 and 34
// (either side of the inline length) and 162 (allocated).
TEST(PairBlockFinder, MovedFindersSearchWithTheirOwnState) {
  const auto repeat = [](std::string_view s, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += s;
    return out;
  };
  struct Probe {
    std::string needle, found, absent;
  };
  std::vector<Probe> probes;
  for (std::size_t half : {4, 7, 8, 40}) {
    std::string needle = repeat("ab", 2 * half + 1);
    needle[2 * half] = 'b';
    probes.push_back({needle, repeat("ab", 6000) + needle + "ab", repeat("ab", 6000)});
  }
  for (PairWidth width : Widths) {
    if (!PairBlockRuns(width)) continue;
    for (bool fold : {false, true}) {
      std::vector<PairBlockFinder> finders;
      for (const Probe& p : probes) finders.push_back(Make(p.needle, width, fold));
      std::reverse(finders.begin(), finders.end());
      std::reverse(finders.begin(), finders.end());
      PairBlockFinder reused = std::move(finders.back());
      finders.back() = Make("zz", width, fold);  // the moved-from finder, given a needle again
      finders.push_back(std::move(reused));
      for (std::size_t k = 0; k < probes.size(); ++k) {
        const PairBlockFinder& finder = finders[k == probes.size() - 1 ? k + 1 : k];
        const Probe& p = probes[k];
        const std::string where = std::string(PairWidthName(width)) + (fold ? " folded" : " exact") +
                                  ", needle of " + std::to_string(p.needle.size());
        EXPECT_EQ(std::string(finder.Needle(), finder.NeedleLength()), p.needle) << where;
        EXPECT_EQ(OffsetOf(finder.Find(p.found.data(), p.found.size()), p.found.data()), 12000) << where;
        EXPECT_EQ(finder.Find(p.absent.data(), p.absent.size()), nullptr) << where;
      }
    }
  }
}

}  // namespace
