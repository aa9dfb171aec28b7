#include "engine/ReportRecount.h"

#include <vector>

namespace fscope {

void RecountReport(TFolioscope& report) {
    report.FExtList.Clear();
    report.FFileCount = 0;
    report.FFolderCount = 0;
    report.FItems.FPercentDone = false;
    // Depth first on an explicit stack, each list in its order: trees may be very deep.
    struct Level {
        const TFoldList* list;
        size_t next;
    };
    std::vector<Level> stack{{&report.FItems, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.list->size()) {
            stack.pop_back();
            continue;
        }
        TFoldInfo* node = (*level.list)[level.next++];
        if (!node->IsFolder()) {
            report.CountIntoTotals(node);
            ++report.FFileCount;
            continue;
        }
        ++report.FFolderCount;
        TFoldList& children = *node->FItems;
        children.FTotalsDone = false;
        children.FPercentDone = false;
        children.FPercent = 0;
        node->FSize = 0;
        node->FAllocSize = 0;
        node->FFolderCount = 0;
        node->FFileCount = 0;
        for (const TFoldInfo* child : children)
            if (!child->IsFolder()) ++node->FFileCount;
        stack.push_back({&children, 0});  // `level` is stale now
    }
}

}  // namespace fscope
