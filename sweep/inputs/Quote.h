#pragma once
// User text (a needle, a flag's value) in a message: in single quotes, as
// Printable shows it (UTF-8 kept), and cut after its first QuoteBytes bytes,
// so that a needle of a megabyte costs a line, not a screenful; a cut one
// says how many bytes it leaves out:
//   'the first 64 bytes'... (407507 bytes more not shown)
// The cut falls before a UTF-8 sequence that it would split.
#include <cstddef>
#include <string>
#include <string_view>

namespace sweep {

inline constexpr std::size_t QuoteBytes = 64;

std::string Quote(std::string_view bytes);

}  // namespace sweep
