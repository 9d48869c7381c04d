#pragma once
// Needles chosen from a text's own bytes by a fixed rule, so that they mean
// the same on every machine, and the count of their occurrences.
//
// Words. A text that holds a byte 0 is taken as binary: its words are the
// maximal runs of ASCII letters, digits and '_' (names and strings among the
// code). In any other text bytes 0x80 and up count as word bytes too, so that
// a word in Cyrillic or Greek is one word, except for the UTF-8 encodings of
// punctuation and spaces beyond ASCII: U+0080-U+00BF (the no-break space,
// guillemets and other Latin-1 signs), U+2000-U+207F (general punctuation),
// U+3000-U+303F (CJK symbols and punctuation) and U+FF00-U+FF65 (full-width
// forms, which scripts without spaces use between words); they separate
// words like ASCII punctuation does.
//
// The needles, for a text of n bytes; none holds a 0:
//   common  the word of 4 to 63 bytes that occurs most often as a word (ties:
//           the one that occurs first)
//   rare    the last word of 4 to 63 bytes that starts in the final quarter
//           of the text, does not end at the text's end (where a cut may
//           have cut it) and whose bytes occur exactly once in the text
//   p16     the 16 bytes from the first word start at or after 7n/8 whose
//           16 bytes hold no 0
//   p42     the same rule for 42 bytes (in a text without 0s near its end,
//           p16 is the start of p42)
//   p1024   the same rule for 1024 bytes: a long passage (a paragraph, a
//           function, a run of machine code), as log lines, sentences and
//           reads are searched for
//   none    p16 with one pair of neighbouring bytes swapped, the first pair
//           from the start whose swap occurs nowhere in the text, not even
//           with ASCII letters' case ignored
// A needle the text cannot give (no word of 4 bytes, no unique word in the
// final quarter, a text shorter than a phrase) is left out.
//
// For the case-folding contenders each needle also comes with its ASCII
// letters' case swapped (a-z and A-Z exchanged, other bytes as they are),
// named with "uc" after the name: every letter differs from the text's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/check/Reference.h"

struct ChosenNeedle {
  std::string name;   // common, rare, p16, p42, p1024, none (and *uc)
  std::string bytes;  // no 0; a word at most 63 bytes, a phrase its length
};

// The needles of text in the order above, those the text can give.
std::vector<ChosenNeedle> ChooseNeedles(std::string_view text);

// A needle of the rule that a text cannot give, and why.
struct LeftOutNeedle {
  std::string name;    // common, rare, p16, p42, p1024, none
  std::string reason;  // "the text holds only zero bytes, so it has no word", ...
};

// The needles of the rule that `chosen` (ChooseNeedles(text)) lacks, in the
// rule's order, each with the reason the text cannot give it.
std::vector<LeftOutNeedle> LeftOutNeedles(std::string_view text, const std::vector<ChosenNeedle>& chosen);

// For each needle, the index of the first one with the same bytes (its own
// index when it is the first): a repeated needle would time the same cases
// twice, so the sweep runs it once.
std::vector<std::size_t> FirstWithSameBytes(const std::vector<std::string>& needles);

// The same needles with ASCII letters' case swapped, named "<name>uc" as
// the case-folding contenders' cases name them.
std::vector<ChosenNeedle> SwappedCase(const std::vector<ChosenNeedle>& needles);
std::string SwapCase(std::string_view bytes);

// The needles a one-off call's search is separated from its last one by
// (sweep/timing/OneOff.h): `count` needles of `needle`'s length and last
// byte, each differing from it and from one another, none holding a 0
// when `needle` holds none. They are its first length - 1 bytes rotated
// (by k(length - 1)/(count + 1) bytes for k = 1, 2, ...: the same bytes,
// so a search that keys on its rarest byte keys on the same one, in
// another order, so that a search that keys on its first and last bytes
// meets candidates elsewhere), then, while fewer than `count`, the first
// byte stepped up by 1, 2, ... (wrapping, passing over 0): the only kind a
// needle of one byte, or of bytes all alike, has. Fewer than `count` only
// where 255 steps cannot give them (never for count < 255).
std::vector<std::string> OtherNeedles(std::string_view needle, std::size_t count);
