#pragma once
// Sizes given on the command line: a whole number of bytes, optionally followed by K, M, G or T
// (in either letter case) for KiB, MiB, GiB or TiB, as "500M" or "2g".

#include <cstdint>
#include <optional>
#include <string_view>

namespace fscope {

// The size `text` names; nullopt for anything else (signs, blanks, fractions, other suffixes,
// or more than 2^64 - 1 bytes).
std::optional<uint64_t> ParseByteSize(std::string_view text);

}  // namespace fscope
