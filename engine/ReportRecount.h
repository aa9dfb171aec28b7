#pragma once
// Puts a report's derived values back in line with its tree after an update: the type totals,
// the report's file and folder counts, and every folder in the form a scan leaves it (no
// subtree totals, FFileCount the files directly inside). An update that was stopped half-way
// has cleared and rebuilt only part of them; one that ran through may have replaced files
// below folders whose subtree totals were stored. Runs on the thread that owns the report.

#include "engine/Folioscope.h"

namespace fscope {

// Rebuilds FExtList (types in depth-first tree order), FFileCount and FFolderCount from the
// tree, and resets every folder's computed totals and percentage.
void RecountReport(TFolioscope& report);

}  // namespace fscope
