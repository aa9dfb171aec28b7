#pragma once
// The one rule for byte counts from scan to disk report and back.
//
// A report holds byte counts (a file's length and size on disk, and their totals) as doubles:
// whole numbers exactly up to 2^53, the nearest double beyond. A file's byte counts lie in
// [0, kMaxByteCount], the largest double that is also an unsigned 64-bit number, so a disk
// report stores them as whole numbers of at most 64 bits and its reader takes every one back.
// Totals are sums of doubles: past 2^64 they stay the nearest double and never wrap.

#include <algorithm>
#include <cstdint>

namespace fscope {

// 2^64 - 2048: the largest double not above UINT64_MAX.
inline constexpr double kMaxByteCount = 0x1.fffffffffffffp63;

// A listing's (or a document's) 64-bit byte count as a report holds it: the nearest double,
// except that the counts within 1024 of 2^64, whose nearest double is 2^64, are held as
// kMaxByteCount.
inline double ByteCountOf(uint64_t bytes) {
    return std::min(static_cast<double>(bytes), kMaxByteCount);
}

// Whether `value` may be a file's byte count in a report (and in its disk report): a number
// from 0 to kMaxByteCount; NaN is not.
inline bool IsFileByteCount(double value) { return value >= 0 && value <= kMaxByteCount; }

}  // namespace fscope
