#pragma once
// What a recording stores of a report: every folder with its subtree totals and the largest
// files.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Folioscope.h"
#include "history/HistoryStore.h"

namespace fscope {

inline constexpr size_t kLargestFilesKept = 1000;

// The record of `report` (a scanned or loaded one, root set): its root and every folder in
// depth-first order, and its kLargestFilesKept largest files (a later name of a hard-linked
// file, which counts in no total, left out). Stores the folders' subtree totals in the report
// (reports/FolderTotals.h).
TSnapshotRecord SnapshotOf(TFolioscope& report, std::string host, int64_t time,
                           std::string version);

// This machine's host name; "localhost" when it has none.
std::string ThisHostName();

}  // namespace fscope
