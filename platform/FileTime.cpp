#include "platform/FileTime.h"

#include <array>
#include <cmath>
#include <ctime>

namespace fscope {

namespace {
// -11644473600 is 1601-01-01 UTC, 253402300799 is 9999-12-31 23:59:59 UTC.
constexpr int64_t kMinSeconds = -11644473600LL;
constexpr int64_t kMaxSeconds = 253402300799LL;
constexpr int64_t kBucketSeconds = 900;  // time-zone transitions fall on quarter hours

struct OffsetCacheEntry {
    int64_t bucket = INT64_MIN;
    long offset = 0;
    bool ok = false;
};

// Fills the cache entry of the quarter hour `bucket` from the time-zone rules.
[[gnu::noinline]] void FillOffset(OffsetCacheEntry& e, int64_t bucket) {
    std::time_t t = static_cast<std::time_t>(bucket * kBucketSeconds);
    std::tm tm{};
    e.bucket = bucket;
    e.ok = localtime_r(&t, &tm) != nullptr;
    e.offset = e.ok ? tm.tm_gmtoff : 0;
}

// Runs three times for every entry a scan records: the cached case stays small enough to
// inline, the time-zone look-up lives apart.
inline bool LocalOffset(int64_t seconds, long& offset) {
    thread_local std::array<OffsetCacheEntry, 256> cache;
    const int64_t bucket = FloorDiv(seconds, kBucketSeconds);
    OffsetCacheEntry& e = cache[static_cast<size_t>(bucket) & 255];
    if (e.bucket != bucket) FillOffset(e, bucket);
    offset = e.offset;
    return e.ok;
}
}  // namespace

TDateTime FileTimeToDateTime(int64_t seconds, uint32_t nanoseconds) {
    if (seconds < kMinSeconds || seconds > kMaxSeconds) return kInvalidDateTime;
    long offset = 0;
    if (!LocalOffset(seconds, offset)) return kInvalidDateTime;
    int64_t local = seconds + offset;
    if (local < kMinSeconds || local > kMaxSeconds) return kInvalidDateTime;
    // Whole days and the second of the day separately, so the fraction is exact to the second.
    int64_t days = FloorDiv(local, 86400);
    int64_t secOfDay = local - days * 86400;
    double frac = (static_cast<double>(secOfDay) + nanoseconds * 1e-9) / 86400.0;
    return static_cast<double>(days) + kUnixEpochDays + frac;
}

bool FileTimeToWholeLocalSeconds(int64_t seconds, uint32_t nanoseconds, int64_t& whole) {
    // A date-time shows its second truncated after a few microseconds of slack for the error
    // of the double (WholeSecondsOf). Below 2^16 days (the year 2079) that error stays under
    // two microseconds, so below this fraction the truncation is certain.
    constexpr uint32_t kCertainBelow = 999990000;
    constexpr int64_t kCertainDays = 65536;
    if (seconds < kMinSeconds || seconds > kMaxSeconds || nanoseconds >= kCertainBelow)
        return false;
    long offset = 0;
    if (!LocalOffset(seconds, offset)) return false;
    whole = seconds + offset + static_cast<int64_t>(kUnixEpochDays) * 86400;
    return whole >= 0 && whole < kCertainDays * 86400;
}

int64_t DateTimeToUnixSeconds(TDateTime value) {
    // The calendar fields of the local date-time, handed to mktime, which reads them as local.
    auto local = static_cast<std::time_t>(std::llround((value - kUnixEpochDays) * 86400.0));
    std::tm tm{};
    if (!gmtime_r(&local, &tm)) return static_cast<int64_t>(local);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

}  // namespace fscope
