/*
 * Holds the fixed bucket tables and the rules that place one file in them. AttrBucketsOf and
 * TDateRanges::BucketsOf return bit masks in which bit i marks bucket i of the matching table, so
 * a file can sit in several buckets at once. SizeBucketOf and HourBucketOf return a single index
 * instead. TDateRanges decodes "now" once in its constructor, so every stamp of one computation is
 * measured against the same day, year and month. StampOf picks which of a file's three times the
 * date and hour rules are given.
 */
#include "reports/Buckets.h"

#include <cmath>

#include "platform/DateTimeText.h"

namespace fscope {

const std::array<TAttrBucket, kAttrBucketCount> kAttrBuckets = {{
    {"Readonly Files", 0x1},
    {"System Files", 0x4},
    {"Hidden Files", 0x2},
    {"Archive Files", 0x20},
    {"Compressed Files", 0x800},
    {"Temporary Files", 0x100},
    {"Offline Files", 0x1000},
    {"Normal Files", 0x80},
    {"No Attribute Files", 0},
}};

// Example: attr 0x21 passes entry 0 (0x1) and entry 3 (0x20), giving 0b1001 = 9. The zero-bit
// entry is taken only when attr is exactly 0, so it never overlaps the others.
uint32_t AttrBucketsOf(uint32_t attr) {
    uint32_t buckets = 0;
    for (int i = 0; i < kAttrBucketCount; ++i) {
        const uint32_t bit = kAttrBuckets[i].bit;
        if (bit ? (attr & bit) != 0 : attr == 0) buckets |= 1u << i;
    }
    return buckets;
}

// Exact byte comparison of the label against the table, first hit wins.
int AttrBucketIndex(std::string_view label) {
    for (int i = 0; i < kAttrBucketCount; ++i)
        if (kAttrBuckets[i].label == label) return i;
    return -1;
}

const std::array<std::string_view, kSizeBucketCount> kSizeLabels = {
    "0..16 KB",       "16..32 KB",    "32..64 KB",     "64..128 KB",   "128..256 KB",
    "256..512 KB",    "512 KB..1 MB", "1 MB..10 MB",   "10 MB..50 MB", "50 MB..100 MB",
    "100 MB..500 MB", "500 MB..1 GB", "1 GB..10 GB",   "10 GB..50 GB", "50 GB..100 GB",
    "100 GB..500 GB", "500 GB..1 TB", "more than 1 TB"};

namespace {
constexpr double KB = 1024.0, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
// Upper bounds of ranges 0..15 (excluded).
constexpr std::array<double, 16> kSizeUpper = {
    16 * KB, 32 * KB,  64 * KB,  128 * KB, 256 * KB, 512 * KB, MB,       10 * MB,
    50 * MB, 100 * MB, 500 * MB, GB,       10 * GB,  50 * GB,  100 * GB, 500 * GB};
}  // namespace

int SizeBucketOf(double size) {
    // Written as a negated test so that NaN, for which every comparison is false, lands in range 0
    // along with negative sizes.
    if (!(size >= 0)) return 0;
    // The first upper bound above the size wins. Example: exactly 16384 bytes is not below 16 KB,
    // so it goes to range 1, "16..32 KB".
    for (int i = 0; i < 16; ++i)
        if (size < kSizeUpper[i]) return i;
    // Only sizes of at least 500 GB get here; a size of exactly 1 TB still gives 16.
    return size <= TB ? 16 : 17;
}

const std::array<std::string_view, kDateBucketCount> kDateLabels = {
    "Today",      "Yesterday",  "Last 7 Days",      "Last 15 Days",
    "This month", "Last month", "Last 3 months",    "Last 6 months",
    "This year",  "Last year",  "More than 2 years"};

namespace {
// The calendar day (days since 1899-12-30), year and month of a stamp, taken from the same
// truncation to the second as its hour, so a stamp never changes day between two reports.
struct TStampDay {
    long long day;
    int year, month;
};
TStampDay DayOf(TDateTime stamp) {
    const TDateFields f = DecodeDateTime(stamp);
    return {static_cast<long long>(EncodeDate(f.year, f.month, f.day)), f.year, f.month};
}
}  // namespace

TDateRanges::TDateRanges(TDateTime now) {
    const TStampDay t = DayOf(now);
    today_ = t.day;
    year_ = t.year;
    month_ = t.month;
}

uint32_t TDateRanges::BucketsOf(TDateTime stamp) const {
    if (stamp == kInvalidDateTime) return 0;
    const TStampDay f = DayOf(stamp);
    // Positive d means the stamp's day is in the past; a future stamp gives a negative d, which
    // fails every test guarded by d >= 0.
    const long long d = today_ - f.day;
    // Counts months across a year change. Example: now in month 1 of year Y and the stamp in month
    // 12 of Y-1 gives 12 x 1 + (1 - 12) = 1, so the stamp is "Last month".
    const long long m = 12LL * (year_ - f.year) + (month_ - f.month);
    // One test per label, in kDateLabels order. The calendar-field tests (this month, this year,
    // last year, two years) do not look at d.
    const bool tests[kDateBucketCount] = {
        d == 0,
        d == 1,
        d >= 0 && d <= 7,
        d >= 0 && d <= 15,
        f.year == year_ && f.month == month_,
        m == 1,
        d >= 0 && m >= 0 && m <= 3,
        d >= 0 && m >= 0 && m <= 6,
        f.year == year_,
        f.year == year_ - 1,
        year_ - f.year >= 2,
    };
    uint32_t buckets = 0;
    for (int i = 0; i < kDateBucketCount; ++i)
        if (tests[i]) buckets |= 1u << i;
    return buckets;
}

const std::array<std::string_view, kHourBucketCount> kHourLabels = {
    "1 am - 2 am", "2 am - 3 am", "3 am - 4 am",  "4 am - 5 am",   "5 am - 6 am",   "6 am - 7 am",
    "7 am - 8 am", "8 am - 9 am", "9 am - 10 am", "10 am - 11 am", "11 am - 12 pm", "12 pm - 1 pm",
    "1 pm - 2 pm", "2 pm - 3 pm", "3 pm - 4 pm",  "4 pm - 5 pm",   "5 pm - 6 pm",   "6 pm - 7 pm",
    "7 pm - 8 pm", "8 pm - 9 pm", "9 pm - 10 pm", "10 pm - 11 pm", "11 pm - 12 am", "12 am - 1 am"};

int HourBucketOf(TDateTime stamp) {
    if (stamp == kInvalidDateTime) return kNoHourBucket;
    const int hour = DecodeDateTime(stamp).hour;
    // Example: hour 13 gives bucket 12, "1 pm - 2 pm"; hour 0 gives 23, "12 am - 1 am", because
    // the labels start at 1 am.
    return hour == 0 ? 23 : hour - 1;
}

TDateTime StampOf(const TFoldInfo& file, int basis) {
    switch (basis) {
        case 1:
            return file.FModified;
        case 2:
            return file.FAccessed;
        default:
            return file.FCreated;
    }
}

}  // namespace fscope
