// User text in a message, cut (Quote.h).
#include "sweep/inputs/Quote.h"

#include <algorithm>

#include "console/Printable.h"

namespace sweep {

std::string Quote(std::string_view bytes) {
  std::size_t cut = std::min(bytes.size(), QuoteBytes);
  // Back to the start of a UTF-8 sequence: at most three continuation bytes.
  for (int back = 0; cut < bytes.size() && back < 3 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80;
       ++back)
    --cut;
  std::string out(1, '\'');
  out += Printable(bytes.substr(0, cut), Utf8::Kept);
  out += '\'';
  if (const std::size_t left = bytes.size() - cut; left > 0)
    out += "... (" + std::to_string(left) + (left == 1 ? " byte" : " bytes") + " more not shown)";
  return out;
}

}  // namespace sweep
