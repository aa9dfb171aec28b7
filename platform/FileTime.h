#pragma once
// File times to the program's date-time: a double counting days since 1899-12-30 in local
// time, the fraction being the time of day.

#include <cstddef>
#include <cstdint>

namespace fscope {

using TDateTime = double;

// 1900-01-01 00:00:00: the value of a time that cannot be converted.
inline constexpr TDateTime kInvalidDateTime = 2.0;
// Days between 1899-12-30 and 1970-01-01.
inline constexpr double kUnixEpochDays = 25569.0;

// a / b rounded towards minus infinity (b > 0): the day or quarter hour of a count of seconds
// also before the count's origin.
inline constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a - 1) / b) - 1;
}

// UTC seconds + nanoseconds since 1970 -> local date-time. Times before 1601 or after 9999,
// and times the C library cannot convert, give kInvalidDateTime. Thread-safe; the local offset
// is cached per quarter hour so a scan does not pay for a time-zone look-up per file.
TDateTime FileTimeToDateTime(int64_t seconds, uint32_t nanoseconds);

namespace file_time_detail {
// -11644473600 is 1601-01-01 UTC, 253402300799 is 9999-12-31 23:59:59 UTC.
inline constexpr int64_t kMinSeconds = -11644473600LL;
inline constexpr int64_t kMaxSeconds = 253402300799LL;
inline constexpr int64_t kBucketSeconds = 900;  // time-zone transitions fall on quarter hours
static_assert(kMinSeconds % kBucketSeconds == 0, "quarter hours counted from kMinSeconds");

// The local offset of one quarter hour, counted from kMinSeconds; key 0 is an empty entry.
struct TOffsetEntry {
    uint64_t key = 0;  // the quarter hour + 1
    long offset = 0;
    bool ok = false;
};
// Times of a tree spread over years: room for many quarter hours.
inline constexpr size_t kOffsetEntries = 1024;
// Each thread's own cache; constant-initialised, so reading it needs no construction check.
extern thread_local constinit TOffsetEntry tOffsets[kOffsetEntries];
// Fills the cache entry of the quarter hour `bucket` from the time-zone rules.
void FillOffset(TOffsetEntry& e, uint64_t bucket);

// The local offset of `seconds` (kMinSeconds..kMaxSeconds), cached per quarter hour so a scan
// does not pay for a time-zone look-up per file.
inline bool LocalOffset(int64_t seconds, long& offset) {
    const auto bucket = static_cast<uint64_t>(seconds - kMinSeconds) / kBucketSeconds;
    TOffsetEntry& e = tOffsets[bucket % kOffsetEntries];
    if (e.key != bucket + 1) [[unlikely]]
        FillOffset(e, bucket);
    offset = e.offset;
    return e.ok;
}
}  // namespace file_time_detail

// The whole local second FileTimeToDateTime(seconds, nanoseconds) shows (and is saved as), as
// seconds since 1899-12-30, found without going through the double; false when only the
// double can say: a time out of range or without a local offset, or a fraction so close to
// the next second that rounding decides. Inline: a scan converts three times per entry.
inline bool FileTimeToWholeLocalSeconds(int64_t seconds, uint32_t nanoseconds, int64_t& whole) {
    using namespace file_time_detail;
    // A date-time shows its second truncated after a few microseconds of slack for the error
    // of the double (WholeSecondsOf). Below 2^16 days (the year 2079) that error stays under
    // two microseconds, so below this fraction the truncation is certain.
    constexpr uint32_t kCertainBelow = 999990000;
    constexpr uint64_t kCertainEnd = uint64_t{65536} * 86400;
    constexpr auto kEpochSeconds = static_cast<int64_t>(kUnixEpochDays) * 86400;
    // Seconds since kMinSeconds in unsigned arithmetic: a time before it wraps above the span.
    const uint64_t sinceMin = static_cast<uint64_t>(seconds) - static_cast<uint64_t>(kMinSeconds);
    if (sinceMin > static_cast<uint64_t>(kMaxSeconds - kMinSeconds) || nanoseconds >= kCertainBelow)
        return false;
    long offset = 0;
    if (!LocalOffset(seconds, offset)) return false;
    // A negative local second wraps above the end as well.
    const auto local = static_cast<uint64_t>(seconds + offset + kEpochSeconds);
    if (local >= kCertainEnd) return false;
    whole = static_cast<int64_t>(local);
    return true;
}

// Local date-time -> UTC seconds since 1970 (nearest second); for writing times back to disk.
int64_t DateTimeToUnixSeconds(TDateTime value);

}  // namespace fscope
