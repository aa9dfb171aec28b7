#pragma once
// Which recorded snapshots thinning removes: every snapshot younger than `everyDays` stays;
// up to `weeklyDays` the oldest of each week (weeks begin on Monday, UTC); older ones the oldest
// of each calendar month (UTC). Each host's snapshots of each root are thinned on their own, and
// the newest of them always stays.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "history/HistoryStore.h"

namespace fscope {

struct TThinPlan {
    int64_t everyDays = 14;
    int64_t weeklyDays = 365;
};

// What a plan must be, as the messages refusing one say it.
inline constexpr const char* kThinPlanRule =
    "The thinning plan must be two numbers of days, the second not below the first (such as "
    "14,365)";

// "DAYS,DAYS" (as "14,365"): whole numbers, the second not below the first; nullopt otherwise.
std::optional<TThinPlan> ParseThinPlan(std::string_view text);

// The numbers of the snapshots in `snapshots` that `plan` removes at time `now` (seconds since
// 1970, UTC), in their order.
std::vector<int64_t> SnapshotsToThin(const std::vector<TSnapshotInfo>& snapshots,
                                     const TThinPlan& plan, int64_t now);

// Removes from `store` the snapshots `plan` thins at time `now`; returns how many.
size_t ThinStore(IHistoryStore& store, const TThinPlan& plan, int64_t now);

}  // namespace fscope
