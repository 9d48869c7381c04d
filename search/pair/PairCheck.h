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
#include "search/pair/PreparedNeedle.h"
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

// How many probes the block compare makes before the choice: the needle's
// first two bytes and a third (ProbeChoice.h), or all of a shorter needle's
// bytes; a run or period needle may get a fourth (FourthProbe,
// ProbeChoice.h), which the forms' entries take to a block loop of its own.
inline int ProbeCount(std::size_t needleLength) { return needleLength >= 3 ? 3 : static_cast<int>(needleLength); }

// The bytes of the 4 at a (the needle's) and b that differ, as nonzero
// bytes of the result's low 4; folded as Mismatch.h's words are.
template <bool kFold>
[[gnu::always_inline]] inline uint64_t Differ4(const Byte* a, const Byte* b) {
  uint32_t x, y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  uint64_t wx = x, wy = y;
  if (kFold) {
    const uint64_t bits = LetterBits8(wx);  // the 4 high bytes are 0, no letter
    wx |= bits;
    wy |= bits;
  }
  return wx ^ wy;
}

// The first of the needle's bytes [from, end) that differs from the
// candidate's at `at`, or end when none does (from <= end <= the needle's
// length). A range of 8 bytes or more: exact, 8 bytes a step, the last step
// the word that ends at end; folded, Mismatch.h's FirstMismatch (its first
// byte, 16-byte steps, then words). A shorter range in a window of 8 bytes
// or more: the one word that ends at end; in a shorter window (a needle
// under 8 bytes), at most two 4-byte words, the last ending at end; under 4,
// byte by byte. The candidate's window at[0, end) lies in the text, so a step
// that reaches back before `from` reads bytes there and leaves them out of
// the result. Folded words OR the needle's letter bits into both sides
// (Mismatch.h). Reads at[0, end) and needle[0, end) only.
template <bool kFold>
[[gnu::always_inline]] inline std::size_t RangeMismatch(const Byte* at, const Byte* needle, std::size_t from,
                                                        std::size_t end) {
  if (from >= end) return end;
  std::size_t k = from;
  if (!kFold) {
    for (; k + 8 <= end; k += 8)
      if (const uint64_t d = detail::Differ8<false>(needle + k, at + k))
        return k + static_cast<std::size_t>(__builtin_ctzll(d)) / 8;
    for (; k < end; ++k)
      if (at[k] != needle[k]) return k;
    return end;
  }
  if (end - from >= 8)
    return static_cast<std::size_t>(
        FirstMismatch<true>(needle, at, static_cast<std::ptrdiff_t>(from), static_cast<std::ptrdiff_t>(end)));
  if (end >= 8) {
    // The 8 bytes that end at end; those before k shifted out (0 < k - w < 8).
    const std::size_t w = end - 8;
    const uint64_t d = detail::Differ8<kFold>(needle + w, at + w) >> (8 * (k - w));
    return d != 0 ? k + static_cast<std::size_t>(__builtin_ctzll(d)) / 8 : end;
  }
  if (end >= 4) {
    if (end - k > 4) {
      if (const uint64_t d = Differ4<kFold>(needle + k, at + k))
        return k + static_cast<std::size_t>(__builtin_ctzll(d)) / 8;
      k += 4;
    }
    // The 4 bytes that end at end; those before k shifted out (0 <= k - w < 4).
    const std::size_t w = end - 4;
    const uint64_t d = Differ4<kFold>(needle + w, at + w) >> (8 * (k - w));
    return d != 0 ? k + static_cast<std::size_t>(__builtin_ctzll(d)) / 8 : end;
  }
  while (k < end && !detail::ByteDiffers<kFold>(needle[k], at[k])) ++k;
  return k;
}

// The check of a form's candidates, with the bound on what they may cost.
//
// A candidate's check compares the needle's bytes 2 to needleLength - 1
// that the probes leave out. Where the third probe is the last byte, that is
// bytes 2 to needleLength - 2, front to back. Where it is another
// (ProbeChoice.h), the check compares the needle's last kTail bytes first
// (from offset 2 on at the least), then the bytes before them front to
// back: the probe sits on the needle's rare byte, and a text that repeats
// that byte at the spacing of a needle's length puts the first difference
// at the needle's end, which the tail finds in one step.
//
// Each candidate costs kCandidateCost (about what leaving the block loop for
// it costs) plus the bytes it compares. While the cost so far stays
// within kCostPerByte for each position the search has passed, plus
// kCostSlack, candidates are checked here; at the first candidate past that
// allowance the search of the rest of the text, from that candidate on, goes
// to Two-Way (TwoWay.h), whose time is linear whatever the input. Every
// position before the candidate has been examined (it was no candidate, or a
// candidate the middle refused), so the leftmost occurrence is still the
// first one Two-Way finds, a match that straddles the switch point included.
//
// So the candidates' compares number at most kCostPerByte * textLength +
// kCostSlack + needleLength (the last candidate's), and Two-Way's fewer than 2 * textLength + 4 *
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
  static constexpr std::size_t kTail = 8;

  // `spent`: what the search's candidates have cost before (for a loop in a
  // function of its own, which takes the count over and hands it back). The
  // needle's third probe offset (ChooseProbes) says which check its
  // candidates get. It keeps of the needle only what the checks and the
  // switch read, so that a copy of it (the VBMI turns' in memory) stays
  // small; the folded verifier also the needle's words where they serve
  // (made at the first candidate).
  Verifier(const Byte* text, std::size_t textLength, const Needle& needle, std::size_t spent = 0)
      : text_(text),
        textLength_(textLength),
        needle_(needle.bytes),
        needleLength_(needle.length),
        third_(needle.probes.offset[2]),
        plan_(needle.plan),
        spent_(spent) {}

  std::size_t Spent() const { return spent_; }
  std::size_t NeedleLength() const { return needleLength_; }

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
      // The exact check inline (a call in a block loop would push its probes
      // out of the vector registers); the folded one, longer, out of line.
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
    return Switch(text_, textLength_, spent_, needle_, needleLength_, plan_);
  }

  // What Confirm hands back at the switch. It cannot be a match (a match
  // starts at least a needle's length before it).
  const char* End() const { return reinterpret_cast<const char*>(text_ + textLength_); }
  // The position of the switch, once Confirm has handed back End().
  std::size_t From() const { return spent_; }

  // Two-Way over the positions from `from` on: the leftmost occurrence
  // there, or null; with the needle's factorisation where it was made up
  // front (plan), else making it here. Out of line and cold, taking values,
  // so that the functions that call it keep no state in memory for it.
  [[gnu::noinline, gnu::cold]] static const char* Switch(const Byte* text, std::size_t textLength, std::size_t from,
                                                         const Byte* needle, std::size_t needleLength,
                                                         const TwoWayPlan* plan) {
    if (plan != nullptr) return TwoWay(text, textLength, from, needle, needleLength, kFold, *plan);
    return TwoWay(text, textLength, from, needle, needleLength, kFold);
  }

 private:
  // One candidate, a needle of four bytes or more: the exact check inline
  // in the block loops; the folded one, longer, out of line, so that it
  // does not crowd the loops (and their callers) out of the inliner's room.
  [[gnu::always_inline]] inline const char* Check(const Byte* c) {
    if constexpr (kFold)
      return FoldedCheck(c);
    else
      return CheckBody(c);
  }
  [[gnu::noinline]] const char* FoldedCheck(const Byte* c) { return CheckBody(c); }
  [[gnu::always_inline]] inline const char* CheckBody(const Byte* c) {
    const std::size_t passed = static_cast<std::size_t>(c - text_);
    if (__builtin_expect(spent_ > kCostPerByte * passed + kCostSlack, 0)) {
      spent_ = passed;  // the count is done with: it holds the position from here on
      return End();
    }
    const Byte* needle = needle_;
    std::size_t length = needleLength_;
    // An empty asm that "changes" the length: it keeps the check's
    // arithmetic on the length (where the tail starts, what the compares
    // cost) here, on a candidate's path, where the compiler would otherwise
    // hoist it in front of the block loop, spilled, for every call to pay.
    asm volatile("" : "+r"(length));
    const bool tailFirst = third_ + 1 < length;  // else the last byte is probed: bytes 2 to length - 2
    if constexpr (kFold) {
      // The folded words are made at the first candidate, not with the
      // verifier: a search that meets none (most short texts) never pays
      // for them.
      if (!middle_.made) {
        const bool words =
            length > 3 && (tailFirst ? length : length - 1) - 2 >= 8 && (tailFirst ? length : length - 1) - 2 <= 16;
        middle_ = words ? FoldedWords(needle, tailFirst ? length : length - 1, tailFirst) : FoldedWords();
        middle_.made = true;
      }
      if (middle_.words) {
        const int r = middle_.Mismatch(c);
        spent_ += kCandidateCost + (r == 1 ? 8 : length - (tailFirst ? 2 : 3));
        return r == 0 ? reinterpret_cast<const char*>(c) : nullptr;
      }
    }
    if (!tailFirst) {
      const std::size_t k = RangeMismatch<kFold>(c, needle, 2, length - 1);
      spent_ += kCandidateCost + k - 1;
      return k == length - 1 ? reinterpret_cast<const char*>(c) : nullptr;
    }
    const std::size_t tail = length >= 2 + kTail ? length - kTail : 2;
    const std::size_t t = RangeMismatch<kFold>(c, needle, tail, length);
    spent_ += kCandidateCost + t + 1 - tail;
    if (t != length) return nullptr;
    const std::size_t k = RangeMismatch<kFold>(c, needle, 2, tail);
    spent_ += k - 1;
    return k == tail ? reinterpret_cast<const char*>(c) : nullptr;
  }

  // The bytes a folded candidate's check compares, [2, end) with end - 2
  // from 8 to 16, as two words of the needle that cover them, overlapping
  // where they are fewer than 16: the first the check makes (the last 8
  // bytes where the check takes the tail first, else the first 8) and the
  // other. Each word is kept with its letters' case bits (LetterBits8) and
  // with those set: a candidate's word ORed with the bits equals the
  // needle's exactly where it matches under the fold. Folded once per
  // search, at its first candidate, so a candidate's check is two loads, ORs
  // and compares, as the exact check's words are.
  struct FoldedWords {
    FoldedWords() = default;
    FoldedWords(const Byte* needle, std::size_t end, bool tailFirst)
        : words(true), firstAt(tailFirst ? end - 8 : 2), secondAt(tailFirst ? 2 : end - 8) {
      std::memcpy(&first, needle + firstAt, 8);
      std::memcpy(&second, needle + secondAt, 8);
      firstBits = LetterBits8(first);
      secondBits = LetterBits8(second);
      first |= firstBits;
      second |= secondBits;
    }
    // 0 when the candidate at `at` matches on [2, end); 1 when the first
    // word differs, 2 when only the second does. Reads at[2, end) only.
    int Mismatch(const Byte* at) const {
      uint64_t word;
      std::memcpy(&word, at + firstAt, 8);
      if ((word | firstBits) != first) return 1;
      std::memcpy(&word, at + secondAt, 8);
      return (word | secondBits) != second ? 2 : 0;
    }
    bool made = false;  // whether the check has decided on words (at its first candidate)
    bool words = false;
    std::size_t firstAt = 0, secondAt = 0;
    uint64_t first = 0, firstBits = 0, second = 0, secondBits = 0;
  };

  const Byte* text_;
  std::size_t textLength_;
  const Byte* needle_;
  std::size_t needleLength_;
  std::size_t third_;       // the third probe's offset: the last byte's when needleLength - 1
  const TwoWayPlan* plan_;  // the needle's factorisation, or null to make it at the switch
  std::size_t spent_;
  // The exact forms' verifier holds nothing more.
  struct Nothing {};
  [[no_unique_address]] std::conditional_t<kFold, FoldedWords, Nothing> middle_;
};

// Byte by byte: the first of the positions [0, positions) where the whole
// needle (its bytes, length, third probe's offset and factorisation or null,
// as the prepared needle holds them) matches, or null, for a text of
// positions + length - 1 bytes. Its candidates (the probes' bytes match) go
// through a verifier of its own, so they are bounded alike, and past its
// allowance the rest goes to Two-Way. Out of line and taking the needle's
// fields as values: the block searches call it for a text shorter than one
// block, and a prepared needle passed by reference would have to be laid out
// in memory on their paths. Reads text[0, positions + length - 1).
template <bool kFold>
[[gnu::noinline]] const char* ScalarFind(const Byte* text, std::size_t positions, const Byte* needle,
                                         std::size_t length, std::size_t third, const TwoWayPlan* plan) {
  const int probes = ProbeCount(length);
  const Needle prepared{needle, length, {{0, 1, third}}, probes, plan};
  Verifier<kFold> verifier(text, positions + length - 1, prepared);
  const std::size_t offsets[3] = {0, 1, third};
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
