#pragma once
// SHA-256 (FIPS 180-4) of a run of bytes, as 64 lower-case hex digits: the
// checksum that the sweep records for every real text it reads, so that two
// runs can tell whether they searched the same bytes.
#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view bytes);
