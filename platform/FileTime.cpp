#include "platform/FileTime.h"

#include <cmath>
#include <ctime>
#include <iterator>
#include <optional>

namespace fscope {

namespace file_time_detail {
thread_local constinit TOffsetEntry tOffsets[kOffsetEntries];

void FillOffset(TOffsetEntry& e, uint64_t bucket) {
    auto t = static_cast<std::time_t>(static_cast<int64_t>(bucket) * kBucketSeconds + kMinSeconds);
    std::tm tm{};
    e.key = bucket + 1;
    e.ok = localtime_r(&t, &tm) != nullptr;
    e.offset = e.ok ? tm.tm_gmtoff : 0;
}
}  // namespace file_time_detail

using file_time_detail::kMaxSeconds;
using file_time_detail::kMinSeconds;
using file_time_detail::LocalOffset;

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

namespace {

// mktime for the calendar fields of `local` read as local time; nullopt when they cannot be.
std::optional<int64_t> LocalToUnix(std::time_t local) {
    std::tm tm{};
    if (!gmtime_r(&local, &tm)) return std::nullopt;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

// The offset (local minus UTC) mktime gives the start of one local quarter hour, cached per
// thread: an export writes a time per entry, and mktime reads the time-zone rules each call.
// Zone changes fall on quarter hours, so every second of the quarter takes the same offset.
struct TLocalOffsetEntry {
    int64_t bucket = 0;
    int64_t offset = 0;
    bool filled = false;
};
thread_local TLocalOffsetEntry tLocalOffsets[256];

}  // namespace

int64_t DateTimeToUnixSeconds(TDateTime value) {
    // The calendar fields of the local date-time, handed to mktime, which reads them as local.
    const auto local = static_cast<std::time_t>(std::llround((value - kUnixEpochDays) * 86400.0));
    if (local < kMinSeconds || local > kMaxSeconds) {
        const std::optional<int64_t> utc = LocalToUnix(local);
        return utc ? *utc : static_cast<int64_t>(local);
    }
    const int64_t bucket = FloorDiv(local, file_time_detail::kBucketSeconds);
    TLocalOffsetEntry& e = tLocalOffsets[static_cast<uint64_t>(bucket) % std::size(tLocalOffsets)];
    if (!e.filled || e.bucket != bucket) {
        const auto start = static_cast<std::time_t>(bucket * file_time_detail::kBucketSeconds);
        const std::optional<int64_t> utc = LocalToUnix(start);
        // A start mktime cannot place (-1 is also its error) is not cached.
        if (!utc || *utc == -1) {
            const std::optional<int64_t> direct = LocalToUnix(local);
            return direct ? *direct : static_cast<int64_t>(local);
        }
        e = {bucket, static_cast<int64_t>(start) - *utc, true};
    }
    return static_cast<int64_t>(local) - e.offset;
}

}  // namespace fscope
