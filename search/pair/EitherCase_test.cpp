// FindEitherCase at each width by name (where this processor runs it) and
// dispatched: the letter in either case at every position of ranges of
// every length through two turns of the narrow widths' loops and around the
// turns of the widest, near misses that only look like it, and every range
// hard against an unreadable page on either side.
#include "search/pair/EitherCase.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "search/pair/PairBlock.h"
#include "testsupport/GuardedBuffer.h"

namespace {

using Scan = std::size_t (*)(const unsigned char*, std::size_t, unsigned char);

struct Width {
  const char* name;
  Scan scan;
  bool runs;
};

std::vector<Width> Widths() {
  return {{"sse2", pairblock::FindEitherCase_sse2, true},
          {"avx2", pairblock::FindEitherCase_avx2, PairBlockRuns(PairWidth::Avx2)},
          {"avx512", pairblock::FindEitherCase_avx512, PairBlockRuns(PairWidth::Avx512)},
          {"dispatched", pairblock::FindEitherCase, true}};
}

std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 160; ++n) lengths.push_back(n);
  for (std::size_t turn : {256, 512})
    for (std::size_t n = turn - 65; n <= turn + 65; n += 8) lengths.push_back(n);
  return lengths;
}

TEST(FindEitherCase, FindsTheFirstOfEitherCaseAtEveryPosition) {
  GuardedBuffer memory(8192);
  const auto lengths = Lengths();
  for (const Width& width : Widths()) {
    if (!width.runs) continue;
    for (std::size_t length : lengths)
      // 'b' and 'B' are the letter; 0xE2, 0xC2, '"' and 'c' differ from
      // it in one bit, the case bit's neighbours and the top bit.
      for (char odd : {'b', 'B', '\xe2', '\xc2', '"', 'c'})
        for (std::size_t at = 0; at <= length; ++at)
          for (bool atEnd : {true, false}) {
            std::string text(length, 'a');
            if (at < length) text[at] = odd;
            // A second hit later, which must not be the one reported.
            if (at + 1 < length) text[length - 1] = 'B';
            const auto* p = reinterpret_cast<const unsigned char*>(atEnd ? memory.PlaceAtEnd(text)
                                                                         : memory.PlaceAtStart(text));
            const bool letter = odd == 'b' || odd == 'B';
            std::size_t expected = letter && at < length ? at : length;
            if (!letter && at + 1 < length) expected = length - 1;
            ASSERT_EQ(width.scan(p, length, 'b'), expected)
                << width.name << ", length " << length << ", '" << odd << "' at " << at;
          }
  }
}

}  // namespace
