/*
 * Sorts and totals the explorer's rows. CompareExplorerRows maps a column number to one field
 * comparison, clamps the result to -1, 0 or 1 and negates it for descending. SortExplorerRows
 * hands that comparison to a stable sort, so rows that tie on the column keep the order they came
 * in, in either direction. RowTotals sums the rows it is given.
 */
#include "reports/ExplorerRows.h"

#include <algorithm>

#include "common/SizeFormat.h"
#include "engine/TextHelpers.h"

namespace fscope {

namespace {

// Uses only operator<, so for keys where neither is less than the other, such as NaN, it returns
// 0.
template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareExplorerRows(const TFoldInfo& a, const TFoldInfo& b, int column, bool descending) {
    int result = 0;
    switch (static_cast<TExplorerColumn>(column)) {
        case TExplorerColumn::Name:
            result = UpperAscii(a.FName.view()).compare(UpperAscii(b.FName.view()));
            break;
        case TExplorerColumn::PercentOfParent:  // by the share shown
            result = Order(a.CountedSize(), b.CountedSize());
            break;
        case TExplorerColumn::Size:
            result = Order(a.FSize, b.FSize);
            break;
        case TExplorerColumn::SizeOnDisk:
            result = Order(a.AllocSize(), b.AllocSize());
            break;
        case TExplorerColumn::Folders:
            result = Order(a.FolderCount(), b.FolderCount());
            break;
        case TExplorerColumn::Files:
            result = Order(a.FileCount(), b.FileCount());
            break;
        case TExplorerColumn::Type:
            result = a.FTypeName().compare(b.FTypeName());
            break;
        case TExplorerColumn::LastModified:
            result = Order(a.FModified, b.FModified);
            break;
        case TExplorerColumn::Attributes:
            // Attributes are ordered by their text form, not by their bit values.
            result = AttrToText(a.FAttr).compare(AttrToText(b.FAttr));
            break;
        case TExplorerColumn::Created:
            result = Order(a.FCreated, b.FCreated);
            break;
        case TExplorerColumn::LastAccessed:
            result = Order(a.FAccessed, b.FAccessed);
            break;
        default:
            break;
    }
    // The result is clamped before it is negated, so a descending sort also yields exactly -1, 0
    // or 1.
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return descending ? -result : result;
}

TRowTotals RowTotals(const std::vector<TFoldInfo*>& rows) {
    TRowTotals totals;
    for (const TFoldInfo* row : rows) {
        if (row->IsFolder()) {
            // A folder row adds 1 for itself plus its subfolders. Example: a folder holding 2
            // subfolders and 5 files adds 3 folders and 5 files.
            totals.folders += row->FolderCount() + 1;
            totals.files += row->FileCount();
        } else {
            ++totals.files;
        }
        // Both kinds of row add their counted sizes, not FSize.
        totals.size += row->CountedSize();
        totals.alloc += row->CountedAlloc();
    }
    return totals;
}

void SortExplorerRows(std::vector<TFoldInfo*>& rows, int column, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [=](const TFoldInfo* a, const TFoldInfo* b) {
        return CompareExplorerRows(*a, *b, column, descending) < 0;
    });
}

}  // namespace fscope
