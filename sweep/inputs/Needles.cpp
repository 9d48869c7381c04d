// The needle rule and the occurrence count (Needles.h).
#include "sweep/inputs/Needles.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Both bounds are inclusive and count bytes, not letters, so a Cyrillic word of two letters
// already fits. The reason texts further down spell out 4 and 63 and have to change along with
// these.
constexpr std::size_t MinWord = 4, MaxWord = 63;

bool AsciiWordByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_';
}

// Length of the UTF-8 punctuation that starts at `at`, or 0.
std::size_t PunctuationAt(std::string_view text, std::size_t at) {
  // The two-byte form is settled before three bytes are asked for, so a no-break space that is the
  // text's last two bytes still counts as punctuation.
  if (at + 2 > text.size()) return 0;
  if (static_cast<unsigned char>(text[at]) == 0xC2 && (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80)
    return 2;  // U+0080-U+00BF: no-break space, guillemets and other signs
  if (at + 3 > text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[at]), b1 = static_cast<unsigned char>(text[at + 1]),
             b2 = static_cast<unsigned char>(text[at + 2]);
  if ((b2 & 0xC0) != 0x80) return 0;
  if (b0 == 0xE2 && (b1 == 0x80 || b1 == 0x81)) return 3;                  // U+2000-U+207F
  if (b0 == 0xE3 && b1 == 0x80) return 3;                                  // U+3000-U+303F
  // U+FF65 is EF BD A5, so under the lead EF BD the third byte decides: A5 still separates, while
  // A6 and up belong to words.
  if (b0 == 0xEF && (b1 == 0xBC || (b1 == 0xBD && b2 <= 0xA5))) return 3;  // U+FF00-U+FF65
  return 0;
}

// Offsets into the text that was split, so a Word means something only together with that same
// text.
struct Word {
  std::size_t start, length;
};

// The text's words in order, under the rule of Needles.h.
std::vector<Word> Words(std::string_view text) {
  // Decided once for the whole text: a single zero byte anywhere turns every byte from 0x80 up
  // into a separator.
  const bool binary = std::memchr(text.data(), 0, text.size()) != nullptr;
  std::vector<Word> words;
  std::size_t at = 0, start = 0;
  bool inWord = false;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Stays 0 for a byte that belongs to a word, which includes a byte from 0x80 up where no
    // listed punctuation starts.
    std::size_t separator = 0;
    if (!AsciiWordByte(byte)) {
      if (binary || byte < 0x80)
        separator = 1;
      else
        separator = PunctuationAt(text, at);
    }
    if (separator > 0) {
      if (inWord) words.push_back({start, at - start});
      inWord = false;
      at += separator;
    } else {
      if (!inWord) start = at;
      inWord = true;
      // Stepping one byte at a time through a multi-byte letter is sound in valid UTF-8: its
      // continuation bytes are 0x80 to 0xBF and never look like the lead bytes C2, E2, E3 or EF.
      ++at;
    }
  }
  // A word that runs to the text's end meets no separator to close it.
  if (inWord) words.push_back({start, at - start});
  return words;
}

// Exact occurrences, counted up to `enough`.
int64_t CountExact(std::string_view text, std::string_view needle, int64_t enough) {
  // Each search resumes after the previous match, so overlapping matches are not counted: "aa" in
  // "aaaa" gives 2.
  int64_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos && count < enough;
       at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

// The first-phrase rule: the first word start at or after `from` with
// `length` bytes after it that hold no 0, or npos.
std::size_t PhraseStart(std::string_view text, const std::vector<Word>& words, std::size_t from, std::size_t length) {
  for (const Word& word : words) {
    if (word.start < from) continue;
    // Words come in ascending order of start, so once one lacks the room, each later one does too.
    if (word.start + length > text.size()) break;
    if (std::memchr(text.data() + word.start, 0, length) == nullptr) return word.start;
  }
  return std::string_view::npos;
}

}  // namespace

std::string SwapCase(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 0x20);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 0x20);
  }
  return out;
}

// Order and number are kept, so entry i here is the swapped form of needle i. A needle without
// ASCII letters keeps its bytes and changes only its name.
std::vector<ChosenNeedle> SwappedCase(const std::vector<ChosenNeedle>& needles) {
  std::vector<ChosenNeedle> out;
  for (const ChosenNeedle& needle : needles) out.push_back({needle.name + "uc", SwapCase(needle.bytes)});
  return out;
}

// Splits the text into words once and draws all the needles from that list. The results own copies
// of their bytes, while the tally's keys are views that need the text to stay in place during the
// call.
std::vector<ChosenNeedle> ChooseNeedles(std::string_view text) {
  std::vector<ChosenNeedle> needles;
  const std::vector<Word> words = Words(text);
  const auto bytesOf = [&](const Word& w) { return text.substr(w.start, w.length); };

  // How often each word of 4 to 63 bytes occurs as a word, and where first.
  struct Tally {
    int64_t count = 0;
    std::size_t first = 0;
  };
  std::unordered_map<std::string_view, Tally> tallies;
  for (const Word& word : words) {
    if (word.length < MinWord || word.length > MaxWord) continue;
    Tally& tally = tallies[bytesOf(word)];
    // Words are visited in text order, so the first sighting gives the smallest start.
    if (tally.count++ == 0) tally.first = word.start;
  }

  const Tally* best = nullptr;
  std::string_view common;
  // The table's order is unspecified, but two different words cannot have the same first start, so
  // the tie-break leaves exactly one winner on every platform.
  for (const auto& [bytes, tally] : tallies) {
    if (!best || tally.count > best->count || (tally.count == best->count && tally.first < best->first)) {
      best = &tally;
      common = bytes;
    }
  }
  if (best) needles.push_back({"common", std::string(common)});

  // From the end back to the final quarter's start, the first word that
  // occurs once as a word and once among all the text's bytes.
  const std::size_t quarter = text.size() - text.size() / 4;
  for (auto word = words.rbegin(); word != words.rend() && word->start >= quarter; ++word) {
    // A word that the text's end cuts may be only part of one.
    if (word->start + word->length == text.size()) continue;
    if (word->length < MinWord || word->length > MaxWord) continue;
    const std::string_view bytes = bytesOf(*word);
    // The tally is the cheap test and spares most scans of the text; the scan then refuses a word
    // such as "form" that also sits inside "platform". Counting to 2 is enough to tell once from
    // more.
    if (tallies[bytes].count == 1 && CountExact(text, bytes, 2) == 1) {
      needles.push_back({"rare", std::string(bytes)});
      break;
    }
  }

  const std::size_t from = text.size() - text.size() / 8;
  const std::size_t start16 = PhraseStart(text, words, from, 16);
  const std::size_t start42 = PhraseStart(text, words, from, 42);
  const std::size_t start1024 = PhraseStart(text, words, from, 1024);
  if (start16 != std::string_view::npos) needles.push_back({"p16", std::string(text.substr(start16, 16))});
  if (start42 != std::string_view::npos) needles.push_back({"p42", std::string(text.substr(start42, 42))});
  if (start1024 != std::string_view::npos) needles.push_back({"p1024", std::string(text.substr(start1024, 1024))});

  if (start16 != std::string_view::npos) {
    const std::string phrase(text.substr(start16, 16));
    for (std::size_t i = 0; i + 1 < phrase.size(); ++i) {
      // Swapping equal bytes would give p16 itself, which the text holds.
      if (phrase[i] == phrase[i + 1]) continue;
      std::string swapped = phrase;
      std::swap(swapped[i], swapped[i + 1]);
      // Folding also refuses a swap of "Aa" to "aA": the bytes differ, but a search that ignores
      // case would find p16 there.
      if (CountOccurrencesWithinText(text, swapped, Match::AsciiFold) == 0) {
        needles.push_back({"none", swapped});
        break;
      }
    }
  }
  return needles;
}

namespace {

// The text's words of MinWord to MaxWord bytes.
std::size_t Fitting(const std::vector<Word>& words) {
  return static_cast<std::size_t>(std::count_if(
      words.begin(), words.end(), [](const Word& w) { return w.length >= MinWord && w.length <= MaxWord; }));
}

// Why the text has no word of 4 to 63 bytes, or "" when it has one.
std::string NoWordReason(std::string_view text, const std::vector<Word>& words) {
  if (words.empty()) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; }))
      return "the text holds only zero bytes, so it has no word";
    return std::memchr(text.data(), 0, text.size())
               ? "the text has no word (a run of ASCII letters, digits or '_'; it holds a zero byte, so bytes "
                 "0x80 and up end words)"
               : "the text has no word (a run of letters, digits, '_' or bytes 0x80 and up other than UTF-8 "
                 "punctuation): it is all punctuation and spaces";
  }
  if (Fitting(words) == 0) {
    // If even the longest word is under 4 bytes, its length explains the failure. Otherwise it is
    // over 63, and the others may be too short or too long, as with words of 3 and 70 bytes, so
    // the message names only the range.
    const auto longest =
        std::max_element(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.length < b.length; });
    return longest->length < MinWord
               ? "no word is 4 bytes or longer (the longest has " + std::to_string(longest->length) + ")"
               : "no word is 4 to 63 bytes long";
  }
  return "";
}

// Meant for a length at which PhraseStart found nothing. The causes are tested from the broadest
// to the narrowest, so the last return is reached only when some word start had room, which leaves
// a zero byte as the reason.
std::string PhraseReason(std::string_view text, const std::vector<Word>& words, std::size_t length) {
  const std::string phrase = std::to_string(length) + "-byte phrase";
  if (text.size() < length)
    return "the text is " + std::to_string(text.size()) + " bytes long, shorter than a " + phrase;
  if (words.empty()) return NoWordReason(text, words);
  // Has to stay equal to the start that ChooseNeedles passes to PhraseStart, or the reason would
  // describe another range.
  const std::size_t from = text.size() - text.size() / 8;
  const bool starts = std::any_of(words.begin(), words.end(),
                                  [&](const Word& w) { return w.start >= from && w.start + length <= text.size(); });
  if (!starts)
    return "no word starts in the final eighth (from byte " + std::to_string(from) + ") with " +
           std::to_string(length) + " bytes after it for a " + phrase;
  return "every " + std::to_string(length) + " bytes from a word start in the final eighth hold a zero byte";
}

}  // namespace

// ChooseNeedles records no reasons, so they are worked out again here from the text. A change to
// the rule there needs the matching change here.
std::vector<LeftOutNeedle> LeftOutNeedles(std::string_view text, const std::vector<ChosenNeedle>& chosen) {
  const auto has = [&](std::string_view name) {
    return std::any_of(chosen.begin(), chosen.end(), [&](const ChosenNeedle& n) { return n.name == name; });
  };
  const std::vector<Word> words = Words(text);
  const std::string noWord = NoWordReason(text, words);
  std::vector<LeftOutNeedle> out;
  // These names must match the ones ChooseNeedles gives, since a needle counts as present by its
  // name alone.
  for (const char* name : {"common", "rare", "p16", "p42", "p1024", "none"}) {
    if (has(name)) continue;
    const std::string_view n(name);
    std::string reason;
    if (n == "common") {
      reason = noWord;
    } else if (n == "rare") {
      reason = !noWord.empty() ? noWord
                               : "no word of 4 to 63 bytes in the final quarter (from byte " +
                                     std::to_string(text.size() - text.size() / 4) +
                                     ") occurs exactly once, not cut by the text's end";
    } else if (n == "p16" || n == "p42" || n == "p1024") {
      reason = PhraseReason(text, words, n == "p16" ? 16 : n == "p42" ? 42 : 1024);
    } else {
      reason = has("p16") ? "every swap of two neighbouring bytes of p16 occurs in the text"
                          : "it is made from p16, which the text cannot give: " + PhraseReason(text, words, 16);
    }
    if (reason.empty()) reason = "the text cannot give it";
    out.push_back({name, reason});
  }
  return out;
}

std::vector<std::size_t> FirstWithSameBytes(const std::vector<std::string>& needles) {
  std::unordered_map<std::string_view, std::size_t> first;
  std::vector<std::size_t> out;
  // emplace leaves an existing entry alone and returns it, so a repeat yields the earlier index:
  // "ab", "cd", "ab" gives 0, 1, 0.
  for (std::size_t i = 0; i < needles.size(); ++i) out.push_back(first.emplace(needles[i], i).first->second);
  return out;
}

std::vector<std::string> OtherNeedles(std::string_view needle, std::size_t count) {
  std::vector<std::string> out;
  // Must come before the length is reduced by 1 and the first byte is read.
  if (needle.empty()) return out;
  const auto taken = [&](const std::string& other) {
    return other == needle || std::find(out.begin(), out.end(), other) != out.end();
  };
  const std::size_t head = needle.size() - 1;
  // With fewer than two bytes ahead of the last one there is nothing to rotate.
  for (std::size_t k = 1; k <= count && head > 1; ++k) {
    // For "wings" and a count of 3, head is 4 and the shifts are 1, 2 and 3: "ingws", "ngwis",
    // "gwins". As k is at most count, the shift stays below head.
    const std::size_t by = k * head / (count + 1);
    // Short needles round down to no shift or repeat one: with head 2 and count 3 the shifts are
    // 0, 1 and 1. The loop below makes up the shortfall.
    if (by == 0) continue;
    std::string other(needle);
    std::rotate(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(by),
                other.begin() + static_cast<std::ptrdiff_t>(head));
    if (!taken(other)) out.push_back(std::move(other));
  }
  // Stops at 255 because a step of 256 would wrap round to the needle's own first byte.
  for (unsigned step = 1; out.size() < count && step < 256; ++step) {
    std::string other(needle);
    const auto first = static_cast<unsigned char>(needle[0]);
    unsigned char stepped = static_cast<unsigned char>(first + step);
    if (stepped == 0) continue;  // passes over 0; the 255 others remain
    other[0] = static_cast<char>(stepped);
    if (!taken(other)) out.push_back(std::move(other));
  }
  return out;
}
