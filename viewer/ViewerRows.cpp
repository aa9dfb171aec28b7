/*
 * Keeps the viewer's two row lists over one report and picks the shown one by showFiltered_. The
 * cut by top_ applies only when rows are read through Shown, so sorting and removal always work on
 * whole lists.
 */
#include "viewer/ViewerRows.h"

#include <algorithm>

#include "viewer/ViewOrder.h"

namespace fscope {

void TViewerRows::SetList(const TFolioscope* report, TFileList list) {
    report_ = report;
    title_ = std::move(list.title);
    files_ = std::move(list.files);
    groups_ = std::move(list.groups);
    removed_ = std::move(list.removed);
    // A new list drops the old filter and cut, because filtered_ points at nodes of the list being
    // replaced.
    RemoveFilter();
}

void TViewerRows::Clear() { SetList(nullptr, {}); }

std::span<TFoldInfo* const> TViewerRows::Shown() const {
    const std::vector<TFoldInfo*>& list = ShownList();
    // The cut never passes the list's end: top 10 of a 4-row list gives 4.
    const size_t count = top_ > 0 && top_ < list.size() ? top_ : list.size();
    return {list.data(), count};
}

void TViewerRows::ShowFilteredRows(std::vector<TFoldInfo*> filtered, size_t top) {
    filtered_ = std::move(filtered);
    showFiltered_ = true;
    top_ = top;
}

void TViewerRows::RemoveFilter() {
    filtered_.clear();
    filtered_.shrink_to_fit();
    showFiltered_ = false;
    top_ = 0;
}

void TViewerRows::Sort(int column, int order) {
    if (column == kViewerGroupColumn) {
        if (!groups_) return;
        const TFileGroups& g = *groups_;
        // stable_sort keeps the current order within a group; order 1 puts higher group numbers
        // first.
        std::stable_sort(
            ShownList().begin(), ShownList().end(), [&](const TFoldInfo* a, const TFoldInfo* b) {
                return order == 1 ? g.GroupOf(a) > g.GroupOf(b) : g.GroupOf(a) < g.GroupOf(b);
            });
        return;
    }
    if (report_) SortViewItems(ShownList(), *report_, column, order);
}

void TViewerRows::Remove(const std::unordered_set<const TFoldInfo*>& gone) {
    const auto drop = [&gone](std::vector<TFoldInfo*>& list) {
        std::erase_if(list, [&gone](const TFoldInfo* node) { return gone.contains(node); });
    };
    // Both lists lose the nodes, whichever one is shown, so switching lists never brings back a
    // gone row.
    drop(files_);
    drop(filtered_);
}

}  // namespace fscope
