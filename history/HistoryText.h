#pragma once
// The text fscopecmd /HG prints of a folder's history: tab-separated lines for people and
// scripts, sizes in whole bytes, times as "yyyy-mm-dd hh:nn:ss" in local time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryStore.h"

namespace fscope {

// A recorded time (seconds since 1970) as every history text shows it: "yyyy-mm-dd hh:nn:ss",
// local time.
std::string RecordedTimeText(int64_t seconds);

// The point a growth table over the last `days` starts from: the newest recorded at least
// `days` before the newest point, else the oldest. `points` oldest first, not empty.
size_t GrowthStart(const std::vector<TFolderPoint>& points, int64_t days);

// "Folder", "Host" (each a name and a value); a blank line; a table "Time, Size, On disk,
// Files, Folders" of every point; a blank line; "Grew most" with the two times compared; then
// the table of `growth` as /C prints its table of changes.
std::string FolderHistoryText(const std::string& folder, const std::string& host,
                              const std::vector<TFolderPoint>& points, const TFolderPoint& then,
                              const TFolderPoint& now, const std::vector<TFolderGrowth>& growth);

}  // namespace fscope
