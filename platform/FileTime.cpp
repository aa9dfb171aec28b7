#include "platform/FileTime.h"

#include <cmath>
#include <ctime>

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

int64_t DateTimeToUnixSeconds(TDateTime value) {
    // The calendar fields of the local date-time, handed to mktime, which reads them as local.
    auto local = static_cast<std::time_t>(std::llround((value - kUnixEpochDays) * 86400.0));
    std::tm tm{};
    if (!gmtime_r(&local, &tm)) return static_cast<int64_t>(local);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

}  // namespace fscope
