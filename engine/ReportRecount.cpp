/*
 * Clears the report totals, then walks the tree once in scan order. Each file is counted into the
 * type totals and the file count. Each folder has its totals and percentage zeroed and its file
 * count rebuilt.
 */
#include "engine/ReportRecount.h"

#include "engine/ScanOrder.h"

namespace fscope {

void RecountReport(TFolioscope& report) {
    report.FExtList.Clear();
    report.FFileCount = 0;
    report.FFolderCount = 0;
    report.FItems.FPercentDone = false;
    ForEachInScanOrder(report.FItems, [&](TFoldInfo* node) {
        if (!node->IsFolder()) {
            report.CountIntoTotals(node);
            ++report.FFileCount;
            return;
        }
        ++report.FFolderCount;
        TFoldList& children = *node->FItems;
        children.FTotalsDone = false;
        children.FPercentDone = false;
        children.FPercent = 0;
        node->FSize = 0;
        children.FAllocSize = 0;
        children.FFolderCount = 0;
        children.FFileCount = 0;
        // Only direct children are counted; files in nested folders stay out of this folder's
        // count.
        for (const TFoldInfo* child : children)
            if (!child->IsFolder()) ++children.FFileCount;
    });
}

}  // namespace fscope
