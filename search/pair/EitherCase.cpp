// FindEitherCase (EitherCase.h): one function per width, each compiled for
// its instruction set through a target attribute (the build stays baseline
// x86-64), and the choice of the widest this processor runs.
//
// Each load is ORed with 0x20 and compared with the letter: two vector
// instructions per load. Four loads a turn are tested with one mask, the
// loop's one branch; the turn that holds a hit is gone over again a load at
// a time to find the first.
#include "search/pair/EitherCase.h"

#include <immintrin.h>

#include <cstdint>

#include "search/pair/PairBlock.h"

namespace pairblock {
namespace {

using Byte = unsigned char;

// The first k in [from, length) with p[k] | 0x20 == letter, byte by byte.
std::size_t Bytes(const Byte* p, std::size_t from, std::size_t length, Byte letter) {
  while (from < length && static_cast<Byte>(p[from] | 0x20) != letter) ++from;
  return from;
}

}  // namespace

std::size_t FindEitherCase_sse2(const Byte* p, std::size_t length, Byte letter) {
  if (length < 16) return Bytes(p, 0, length, letter);
  const __m128i lower = _mm_set1_epi8(0x20), target = _mm_set1_epi8(static_cast<char>(letter));
  const auto hits = [&](std::size_t k) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    return _mm_cmpeq_epi8(_mm_or_si128(t, lower), target);
  };
  std::size_t k = 0;
  for (; k + 64 <= length; k += 64) {
    const __m128i h0 = hits(k), h1 = hits(k + 16), h2 = hits(k + 32), h3 = hits(k + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) != 0) break;
  }
  for (; k + 16 <= length; k += 16)
    if (const int mask = _mm_movemask_epi8(hits(k))) return k + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  if (k == length) return length;
  // The last 16 bytes, those before k (already passed) shifted out.
  const std::size_t w = length - 16;
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits(w))) >> (k - w);
  return mask != 0 ? k + static_cast<std::size_t>(__builtin_ctz(mask)) : length;
}

__attribute__((target("avx2"))) std::size_t FindEitherCase_avx2(const Byte* p, std::size_t length, Byte letter) {
  if (length < 32) return FindEitherCase_sse2(p, length, letter);
  const __m256i lower = _mm256_set1_epi8(0x20), target = _mm256_set1_epi8(static_cast<char>(letter));
  const auto hits = [&](std::size_t k) __attribute__((target("avx2"))) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
    return _mm256_cmpeq_epi8(_mm256_or_si256(t, lower), target);
  };
  std::size_t k = 0;
  for (; k + 128 <= length; k += 128) {
    const __m256i h0 = hits(k), h1 = hits(k + 32), h2 = hits(k + 64), h3 = hits(k + 96);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; k + 32 <= length; k += 32)
    if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits(k))))
      return k + static_cast<std::size_t>(__builtin_ctz(mask));
  if (k == length) return length;
  const std::size_t w = length - 32;
  const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits(w))) >> (k - w);
  return mask != 0 ? k + static_cast<std::size_t>(__builtin_ctz(mask)) : length;
}

__attribute__((target("avx512f,avx512bw"))) std::size_t FindEitherCase_avx512(const Byte* p, std::size_t length,
                                                                              Byte letter) {
  const __m512i lower = _mm512_set1_epi8(0x20), target = _mm512_set1_epi8(static_cast<char>(letter));
  const auto differ = [&](std::size_t k) __attribute__((target("avx512f,avx512bw"))) {
    const __m512i t = _mm512_loadu_si512(p + k);
    return _mm512_xor_si512(_mm512_or_si512(t, lower), target);
  };
  std::size_t k = 0;
  // A byte of a load's difference is 0 at a hit; the bytewise minimum of
  // four is 0 where any of them is.
  for (; k + 256 <= length; k += 256) {
    const __m512i low = _mm512_min_epu8(_mm512_min_epu8(differ(k), differ(k + 64)),
                                        _mm512_min_epu8(differ(k + 128), differ(k + 192)));
    if (_mm512_testn_epi8_mask(low, low) != 0) break;
  }
  for (; k + 64 <= length; k += 64) {
    const __m512i d = differ(k);
    if (const uint64_t hit = _mm512_testn_epi8_mask(d, d)) return k + static_cast<std::size_t>(__builtin_ctzll(hit));
  }
  if (k == length) return length;
  // The rest, under 64 bytes, as one load masked to it: a byte left out is
  // neither read nor able to fault.
  const __mmask64 keep = (uint64_t{1} << (length - k)) - 1;
  const __m512i t = _mm512_maskz_loadu_epi8(keep, p + k);
  const uint64_t hit = _mm512_mask_cmpeq_epi8_mask(keep, _mm512_or_si512(t, lower), target);
  return hit != 0 ? k + static_cast<std::size_t>(__builtin_ctzll(hit)) : length;
}

namespace {

using Form = std::size_t (*)(const Byte*, std::size_t, Byte);

Form Choose() {
  if (PairBlockRuns(PairWidth::Avx512)) return FindEitherCase_avx512;
  if (PairBlockRuns(PairWidth::Avx2)) return FindEitherCase_avx2;
  return FindEitherCase_sse2;
}

}  // namespace

std::size_t FindEitherCase(const Byte* p, std::size_t length, Byte letter) {
  static const Form chosen = Choose();
  return chosen(p, length, letter);
}

}  // namespace pairblock
