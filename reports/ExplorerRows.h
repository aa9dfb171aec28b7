#pragma once
// The File Explorer's rows without a window: its columns, the order a column click sorts them
// in, and the status bar's totals of the rows shown.

#include <cstdint>
#include <vector>

#include "common/ExplorerColumns.h"
#include "engine/FoldInfo.h"

namespace fscope {

// The sort of ExplorerRows: column LVSort1, negated when `descending` (LVSortOrder1 = 1). Name
// compares the names upper-cased in ASCII, by bytes; "% of Parent" compares sizes; "DOS Name"
// and unknown columns compare equal. Returns <0, 0 or >0.
int CompareExplorerRows(const TFoldInfo& a, const TFoldInfo& b, int column, bool descending);
void SortExplorerRows(std::vector<TFoldInfo*>& rows, int column, bool descending);

// The status bar's totals of the rows shown: sizes, and files and folders with everything
// below the folder rows (a folder row counts itself and its subfolders).
struct TRowTotals {
    double size = 0;
    double alloc = 0;
    int64_t files = 0;
    int64_t folders = 0;
};
TRowTotals RowTotals(const std::vector<TFoldInfo*>& rows);

}  // namespace fscope
