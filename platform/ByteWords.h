#pragma once
// Eight bytes of text looked at as one word, for scanning text a word at a time. The tests give
// a word with the high bit of every byte that passes it set; the lowest byte set is exact (it
// passes), the bytes above it may be set by its borrow alone. Whether any is set is exact.
// Byte order does not matter for whether any passes; for which is lowest, the word must have
// been loaded in the machine's (little-endian) order.

#include <cstdint>
#include <cstring>

namespace fscope {

inline constexpr uint64_t kByteOnes = 0x0101010101010101ull;
inline constexpr uint64_t kByteHighs = 0x8080808080808080ull;

// The eight bytes at `p`, which may be unaligned.
inline uint64_t WordAt(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The bytes of `word` below `bound` (at most 0x80).
constexpr uint64_t BytesBelow(uint64_t word, unsigned char bound) {
    return (word - kByteOnes * bound) & ~word & kByteHighs;
}

// The bytes of `word` equal to `byte`.
constexpr uint64_t BytesEqual(uint64_t word, unsigned char byte) {
    return BytesBelow(word ^ (kByteOnes * byte), 1);
}

}  // namespace fscope
