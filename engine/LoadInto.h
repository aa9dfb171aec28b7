#pragma once
// The steps every reader of a saved report takes around its own reading: the report starts
// empty (no tree, no root, no counts, not loaded, the icons setting of its settings), and is
// left empty again when the reading fails or is stopped, so a caller never sees half a report.

#include "engine/Folioscope.h"

namespace fscope {

// Runs `read()` (returns false when stopped, throws on a failure) on the emptied `report`;
// FLoaded is set only when it completes. Rethrows what `read` throws.
template <class Read>
bool LoadInto(TFolioscope& report, Read&& read) {
    const auto empty = [&report] {
        report.FreeTree();
        report.FRootPath.clear();
        report.FFileCount = report.FFolderCount = 0;
    };
    empty();
    report.FSIcons = report.Settings().SIcons;
    report.FInDrive = false;
    report.FLoaded = false;
    bool complete = false;
    try {
        complete = read();
    } catch (...) {
        empty();
        throw;
    }
    if (!complete) {
        empty();
        return false;
    }
    report.FLoaded = true;
    return true;
}

}  // namespace fscope
