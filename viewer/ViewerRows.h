#pragma once
// The File Viewer's rows without a window: the whole list (FFiles), the filtered list
// (FFilteredFiles) and which one is shown, with the Top Files cut. Rows are references to nodes
// of one report; the report must outlive them (Clear lets go of them).

#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Folioscope.h"
#include "viewer/FileList.h"

namespace fscope {

// The column that numbers the groups of a grouped list, after the ten columns of every list.
inline constexpr int kViewerGroupColumn = 10;

class TViewerRows {
public:
    // A new list of `report`, unfiltered.
    void SetList(const TFolioscope* report, TFileList list);
    void Clear();

    const TFolioscope* Report() const { return report_; }
    const std::string& Title() const { return title_; }
    // The groups of a grouped list (files of equal content); null for a plain list.
    const TFileGroups* Groups() const { return groups_.get(); }
    const std::vector<TFoldInfo*>& Files() const { return files_; }
    const std::vector<TFoldInfo*>& FilteredFiles() const { return filtered_; }
    bool ShowFiltered() const { return showFiltered_; }

    // The rows the list shows: the shown list, or its first `top` entries under a cut.
    std::span<TFoldInfo* const> Shown() const;
    size_t Count() const { return Shown().size(); }
    TFoldInfo* Row(size_t row) const { return row < Count() ? Shown()[row] : nullptr; }
    // The row lists a file gone from the disk (see TFileList::removed).
    bool IsRemoved(const TFoldInfo* node) const { return removed_.contains(node); }
    bool AnyRemoved() const { return !removed_.empty(); }

    // Shows `filtered` (a subset of Files in their order), cut to its first `top` rows (0: all).
    void ShowFilteredRows(std::vector<TFoldInfo*> filtered, size_t top);
    // Shows Files again.
    void RemoveFilter();
    // Sorts the shown list (the whole of it; a cut keeps its size) by CompareViewItems; by group
    // number for kViewerGroupColumn, the rows of a group keeping their order.
    void Sort(int column, int order);
    // Takes `gone` out of both lists; the cut keeps its size while the list has rows for it.
    void Remove(const std::unordered_set<const TFoldInfo*>& gone);

private:
    std::vector<TFoldInfo*>& ShownList() { return showFiltered_ ? filtered_ : files_; }
    const std::vector<TFoldInfo*>& ShownList() const { return showFiltered_ ? filtered_ : files_; }

    const TFolioscope* report_ = nullptr;
    std::string title_;
    std::shared_ptr<const TFileGroups> groups_;
    std::vector<TFoldInfo*> files_;
    std::vector<TFoldInfo*> filtered_;
    std::unordered_set<const TFoldInfo*> removed_;
    bool showFiltered_ = false;
    size_t top_ = 0;  // 0: no cut
};

}  // namespace fscope
