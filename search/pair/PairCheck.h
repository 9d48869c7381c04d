#pragma once
// The scalar part that every width of PairBlock shares: how a needle byte
// becomes a block compare, the check of a candidate over the bytes the block
// compares leave out, the walk over a block's candidates with the budget
// that hands the rest of the text to Two-Way once they cost too much, and
// the byte-by-byte search of a text too short for one block. Nothing here
// uses a vector instruction past SSE2 (Mismatch.h), so it is compiled for
// baseline x86-64 wherever it is included and may be inlined into any form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "search/pair/Mismatch.h"
#include "search/pair/TwoWay.h"

namespace pairblock {

// One needle byte as a compare of text bytes: text byte t matches when
// (t | orMask) == value. A letter gets value = its lower case and orMask =
// 0x20 when folding: t | 0x20 is a lower-case letter only for that letter's
// two cases. Any other byte matches only itself (orMask 0), since folding
// turns no byte into a non-letter.
struct Probe {
  Byte value;
  Byte orMask;
};

template <bool kFold>
inline Probe MakeProbe(Byte b) {
  if (!kFold) return {b, 0};
  const Byte lower = FoldAscii(b);
  const bool letter = static_cast<Byte>(lower - 'a') < 26;
  return {lower, static_cast<Byte>(letter ? 0x20 : 0)};
}

// How many probes the block compare makes: the needle's first two bytes and
// its last, or all of a shorter needle's bytes.
inline int ProbeCount(std::size_t needleLength) { return needleLength >= 3 ? 3 : static_cast<int>(needleLength); }

// The first of the needle's bytes 2 to needleLength - 2 (the ones no probe
// covers) that differs from the candidate's at `at`, or needleLength - 1 when
// none does. Exact: eight bytes at a time, then byte by byte; folded: a
// middle under 8 bytes byte by byte, a longer one 16, then 8 (Mismatch.h;
// a middle of 8 to 16 bytes goes through Verifier's FoldedMiddle instead).
// Reads at[2, needleLength - 1) only, and only up to the end of the step
// that holds the first difference.
template <bool kFold>
inline std::size_t MiddleMismatch(const Byte* at, const Byte* needle, std::size_t needleLength) {
  const std::size_t end = needleLength - 1;
  if (kFold) {
    // Under 8 bytes, byte by byte: shorter than a word, and the steps' setup
    // costs more than the few bytes.
    if (end < 10) {
      std::size_t k = 2;
      while (k < end && FoldAscii(at[k]) == FoldAscii(needle[k])) ++k;
      return k;
    }
    return static_cast<std::size_t>(FirstMismatch<true>(needle, at, 2, static_cast<std::ptrdiff_t>(end)));
  }
  std::size_t k = 2;
  for (; k + 8 <= end; k += 8) {
    uint64_t a, b;
    std::memcpy(&a, at + k, 8);
    std::memcpy(&b, needle + k, 8);
    if (a != b) return k + static_cast<std::size_t>(__builtin_ctzll(a ^ b)) / 8;
  }
  for (; k < end; ++k)
    if (at[k] != needle[k]) return k;
  return end;
}

// The check of a form's candidates, with the bound on what they may cost.
//
// Each candidate costs kCandidateCost (about what leaving the block loop for
// it costs) plus the middle bytes it compares. While the cost so far stays
// within kCostPerByte for each position the search has passed, plus
// kCostSlack, candidates are checked here; at the first candidate past that
// allowance the search of the rest of the text, from that candidate on, goes
// to Two-Way (TwoWay.h), whose time is linear whatever the input. Every
// position before the candidate has been examined (it was no candidate, or a
// candidate the middle refused), so the leftmost occurrence is still the
// first one Two-Way finds, a match that straddles the switch point included.
//
// So the candidates' compares number at most kCostPerByte * textLength +
// kCostSlack + needleLength, and Two-Way's fewer than 2 * textLength + 4 *
// needleLength (PairBlock.h states the sum).
//
// The switch is not made inside the block loops: Confirm hands back End()
// and the position (From()), and the form's outermost function calls
// Switch, its last act. So no block loop holds a call that may clobber the
// vector registers, and a loop in a function of its own (the VBMI turns)
// keeps the caller's probes in registers across its call.
template <bool kFold>
class Verifier {
 public:
  static constexpr std::size_t kCandidateCost = 16;
  static constexpr std::size_t kCostPerByte = 4;
  static constexpr std::size_t kCostSlack = 4096;

  // `spent`: what the search's candidates have cost before (for a loop in a
  // function of its own, which takes the count over and hands it back).
  Verifier(const Byte* text, std::size_t textLength, const Byte* needle, std::size_t needleLength,
           std::size_t spent = 0)
      : text_(text), textLength_(textLength), needle_(needle), needleLength_(needleLength), spent_(spent) {
    if constexpr (kFold)
      if (needleLength >= 11 && needleLength <= 19) middle_ = FoldedMiddle(needle, needleLength);
  }

  std::size_t Spent() const { return spent_; }

  // The first candidate of a block that the middle bytes confirm; null when
  // none does; End() when a candidate came past the allowance, From() then
  // being its position, where the search goes on with Switch (Finish does
  // both). Bit k of `candidates` stands for the position at + k (a 16-, 32-
  // or 64-bit mask, widened). kProbes is the block compare's: below three,
  // every candidate is a match.
  template <int kProbes>
  [[gnu::always_inline]] inline const char* Confirm(const Byte* at, uint64_t candidates) {
    if (kProbes < 3 || needleLength_ <= 3)
      return candidates == 0 ? nullptr : reinterpret_cast<const char*>(at + __builtin_ctzll(candidates));
    if (__builtin_expect(candidates == 0, 1)) return nullptr;
    do {
      const Byte* c = at + __builtin_ctzll(candidates);
      if (const char* found = Check(c)) return found;
      candidates &= candidates - 1;
    } while (candidates != 0);
    return nullptr;
  }

  // What the search returns for a result of Confirm that is not null: the
  // match, or past the allowance Two-Way's answer for the rest of the text
  // (null for none).
  template <int kProbes>
  [[gnu::always_inline]] inline const char* Finish(const char* found) const {
    if (kProbes < 3 || found != End()) return found;
    return Switch(text_, textLength_, spent_, needle_, needleLength_);
  }

  // What Confirm hands back at the switch. It cannot be a match (a match
  // starts at least a needle's length before it).
  const char* End() const { return reinterpret_cast<const char*>(text_ + textLength_); }
  // The position of the switch, once Confirm has handed back End().
  std::size_t From() const { return spent_; }

  // Two-Way over the positions from `from` on: the leftmost occurrence
  // there, or null. Out of line and cold, taking values, so that the
  // functions that call it keep no state in memory for it.
  [[gnu::noinline, gnu::cold]] static const char* Switch(const Byte* text, std::size_t textLength, std::size_t from,
                                                         const Byte* needle, std::size_t needleLength) {
    return TwoWay(text, textLength, from, needle, needleLength, kFold);
  }

 private:
  // One candidate, a needle of four bytes or more.
  const char* Check(const Byte* c) {
    const std::size_t passed = static_cast<std::size_t>(c - text_);
    if (__builtin_expect(spent_ > kCostPerByte * passed + kCostSlack, 0)) {
      spent_ = passed;  // the count is done with: it holds the position from here on
      return End();
    }
    std::size_t k;
    if constexpr (kFold)
      k = middle_.words ? middle_.Mismatch(c, needleLength_) : MiddleMismatch<true>(c, needle_, needleLength_);
    else
      k = MiddleMismatch<false>(c, needle_, needleLength_);
    spent_ += kCandidateCost + k - 1;
    return k == needleLength_ - 1 ? reinterpret_cast<const char*>(c) : nullptr;
  }

  // A folded middle of 8 to 16 bytes (a needle of 11 to 19) as its first
  // and last 8 bytes, overlapping where it is shorter than 16, each word
  // with its letters' case bits (LetterBits8) and with those set: a
  // candidate's word ORed with the bits equals the needle's exactly where it
  // matches under the fold. Folded once per search, so a candidate's check
  // is two loads, ORs and compares, as the exact check's words are.
  struct FoldedMiddle {
    FoldedMiddle() = default;
    FoldedMiddle(const Byte* needle, std::size_t needleLength) : words(true) {
      std::memcpy(&head, needle + 2, 8);
      std::memcpy(&tail, needle + needleLength - 9, 8);
      headBits = LetterBits8(head);
      tailBits = LetterBits8(tail);
      head |= headBits;
      tail |= tailBits;
    }
    // MiddleMismatch's result; reads at[2, needleLength - 1) only.
    std::size_t Mismatch(const Byte* at, std::size_t needleLength) const {
      uint64_t word;
      std::memcpy(&word, at + 2, 8);
      if (const uint64_t d = (word | headBits) ^ head) return 2 + static_cast<unsigned>(__builtin_ctzll(d)) / 8;
      std::memcpy(&word, at + needleLength - 9, 8);
      // The bytes it shares with the first word matched there.
      if (const uint64_t d = (word | tailBits) ^ tail)
        return needleLength - 9 + static_cast<unsigned>(__builtin_ctzll(d)) / 8;
      return needleLength - 1;
    }
    bool words = false;
    uint64_t head = 0, headBits = 0, tail = 0, tailBits = 0;
  };

  const Byte* text_;
  std::size_t textLength_;
  const Byte* needle_;
  std::size_t needleLength_;
  std::size_t spent_;
  // The exact forms' verifier holds nothing more.
  struct Nothing {};
  [[no_unique_address]] std::conditional_t<kFold, FoldedMiddle, Nothing> middle_;
};

// Byte by byte: the first of the positions [0, positions) where the whole
// needle matches, or null, for a text of positions + needleLength - 1 bytes.
// Its candidates (the probes' bytes match) go through a verifier of its own,
// so they are bounded alike, and past its allowance the rest goes to
// Two-Way. Reads text[0, positions + needleLength - 1).
template <bool kFold>
inline const char* ScalarFind(const Byte* text, std::size_t positions, const Byte* needle, std::size_t needleLength) {
  Verifier<kFold> verifier(text, positions + needleLength - 1, needle, needleLength);
  const std::size_t offsets[3] = {0, 1, needleLength - 1};
  const int probes = ProbeCount(needleLength);
  for (std::size_t i = 0; i < positions; ++i) {
    int k = 0;
    while (k < probes && (kFold ? FoldAscii(text[i + offsets[k]]) == FoldAscii(needle[offsets[k]])
                                : text[i + offsets[k]] == needle[offsets[k]]))
      ++k;
    if (k == probes)
      if (const char* found = verifier.template Confirm<3>(text + i, 1)) return verifier.template Finish<3>(found);
  }
  return nullptr;
}

}  // namespace pairblock
