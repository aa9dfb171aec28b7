#include "history/Thinning.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/FileTime.h"

namespace fscope {

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMaxDays = 100000;  // beyond any store's age: 270 years

std::optional<int64_t> Days(std::string_view text) {
    int64_t days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size() || days < 0 || days > kMaxDays)
        return std::nullopt;
    return days;
}

// Whole days since 1970-01-01, rounded down also before 1970.
int64_t DayOf(int64_t time) { return FloorDiv(time, kDay); }

// The week (Monday first) and the month a time falls in, UTC, as numbers that grow with time.
int64_t WeekOf(int64_t time) { return FloorDiv(DayOf(time) + 3, 7); }  // 1969-12-29: a Monday

int64_t MonthOf(int64_t time) {
    // Civil date from a day count (H. Hinnant's days_from_civil, inverted).
    const int64_t z = DayOf(time) + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    return year * 12 + month - 1;
}

}  // namespace

std::optional<TThinPlan> ParseThinPlan(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto every = Days(text.substr(0, comma)), weekly = Days(text.substr(comma + 1));
    if (!every || !weekly || *weekly < *every) return std::nullopt;
    return TThinPlan{*every, *weekly};
}

std::vector<int64_t> SnapshotsToThin(const std::vector<TSnapshotInfo>& snapshots,
                                     const TThinPlan& plan, int64_t now) {
    // Each series (a host's snapshots of one root), oldest first.
    std::map<std::pair<std::string, std::string>, std::vector<const TSnapshotInfo*>> series;
    for (const TSnapshotInfo& s : snapshots) series[{s.host, s.root}].push_back(&s);
    std::set<int64_t> removed;
    for (auto& [key, list] : series) {
        std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
            return a->time < b->time || (a->time == b->time && a->id < b->id);
        });
        // The bucket of the snapshot kept last, per kind: a later one in the same bucket goes.
        std::optional<std::pair<int, int64_t>> keptBucket;
        for (size_t i = 0; i + 1 < list.size(); ++i) {  // the newest always stays
            const int64_t age = now - list[i]->time;
            if (age < plan.everyDays * kDay) continue;
            const std::pair<int, int64_t> bucket = age < plan.weeklyDays * kDay
                                                       ? std::pair{1, WeekOf(list[i]->time)}
                                                       : std::pair{2, MonthOf(list[i]->time)};
            if (keptBucket == bucket)
                removed.insert(list[i]->id);
            else
                keptBucket = bucket;
        }
    }
    std::vector<int64_t> ids;
    for (const TSnapshotInfo& s : snapshots)
        if (removed.count(s.id)) ids.push_back(s.id);
    return ids;
}

size_t ThinStore(IHistoryStore& store, const TThinPlan& plan, int64_t now) {
    const std::vector<int64_t> thinned = SnapshotsToThin(store.Snapshots(), plan, now);
    store.Remove(thinned);
    return thinned.size();
}

}  // namespace fscope
