// InstrCi: a scan of 16-bit pairs, folded by one OR, unrolled four times.
//
// The mode becomes a fold mask once per call: its low 16 bits fold the pair
// (low byte: first character, high byte: second) and its second byte folds
// the byte compare. The pattern's first two bytes, folded, make the pattern
// pair. At each offset the text's two bytes there are loaded as one 16-bit
// unit, folded and compared with it; a hit is checked byte by byte from the
// pattern's third byte on (the pair has matched the first two).
//
// The pair at offset i reads the byte at i + 1, which is safe only while the
// byte at i is not the terminator. So each step, after its compare, tests the
// pair's high byte (unfolded): zero means the next offset is the terminator
// and the search is over. That is the next offset's terminator test, made
// with the byte already loaded; the first offset is tested before the loop.
// Each of the four steps has its own compare exit and terminator exit, so the
// back branch is taken once per four offsets.
#include "search/scan/InstrCi.h"

#include <cstring>

namespace {
int32_t InstrCiResume = 0;  // offset where a call with start 0 begins

[[gnu::always_inline]] inline uint32_t LoadPair(const unsigned char* at) {
  uint16_t pair;
  std::memcpy(&pair, at, sizeof pair);  // little-endian: at[0] low, at[1] high
  return pair;
}
}  // namespace

const char* InstrCi(int32_t start, const char* text, const char* pattern, int32_t mode) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const auto* p = reinterpret_cast<const unsigned char*>(pattern);
  const int64_t offset = start != 0 ? int64_t{start} - 1 : InstrCiResume;  // 64 bits: INT32_MIN - 1
  if (offset != 0) [[unlikely]] {
    // Reject offsets outside the text without reading beyond its terminator.
    if (offset < 0) return nullptr;
    for (int64_t k = 0; k < offset; ++k)
      if (t[k] == 0) return nullptr;
  }
  // An empty pattern's pair would need the byte after its terminator.
  if (p[0] == 0) return nullptr;
  const uint32_t mask = mode == 0 ? 0u : mode == 1 ? 0x20202020u : 0x00000020u;
  const uint32_t pairFold = mask & 0xFFFFu;
  const unsigned byteFold = (mask >> 8) & 0xFFu;
  const uint32_t patternPair = LoadPair(p) | pairFold;  // p[0] != 0, so p[1] is readable
  const bool shortPattern = p[1] == 0;

  const unsigned char* at = t + offset;
  if (*at == 0) return nullptr;
  for (;;) {
    // Invariant: *at is not the terminator, so the pair at `at` is readable.
    uint32_t pair;
    pair = LoadPair(at);
    if ((pair | pairFold) == patternPair) goto candidate;
    if (pair < 0x100u) return nullptr;  // next byte is the terminator
    ++at;
    pair = LoadPair(at);
    if ((pair | pairFold) == patternPair) goto candidate;
    if (pair < 0x100u) return nullptr;
    ++at;
    pair = LoadPair(at);
    if ((pair | pairFold) == patternPair) goto candidate;
    if (pair < 0x100u) return nullptr;
    ++at;
    pair = LoadPair(at);
    if ((pair | pairFold) == patternPair) goto candidate;
    if (pair < 0x100u) return nullptr;
    ++at;
    continue;

  candidate:
    // The pair matched p[0] and p[1]; the rest from p[2] on. at[k - 1] == 0
    // happens only under a pattern space in mode 1; then the text has ended.
    if (shortPattern) goto found;  // its terminator was the pair's second byte
    {
      unsigned k = 2;
      unsigned previous = at[1];
      for (;;) {
        const unsigned want = p[k];
        if (want == 0) goto found;
        if (previous == 0) break;
        previous = at[k];
        if ((previous | byteFold) != (want | byteFold)) break;
        ++k;
      }
    }
    // Failed candidate: go on at the next offset, unless it is the terminator.
    if (at[1] == 0) return nullptr;
    ++at;
  }
found:
  InstrCiResume = static_cast<int32_t>(at - t) + 1;
  return reinterpret_cast<const char*>(at);
}

int32_t InstrCiResumeOffset() { return InstrCiResume; }
void SetInstrCiResumeOffset(int32_t offset) { InstrCiResume = offset; }
