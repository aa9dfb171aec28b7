#pragma once
// The File Viewer list a report row opens: exactly the files below the report's folder that
// the row counts, built by the list builders with the row's own bucket key.

#include <cstddef>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "reports/Reports.h"
#include "viewer/FileList.h"

namespace fscope {

// The list of row `row` (in the list's current order) of report `kind` over the reports'
// scope. `basis` is the date kind of the File Date and File Time tabs (0 created, 1 modified,
// 2 accessed); `now` the date-time the date ranges are measured from. A row out of range gives
// Nothing; the All Folders list and the special rows may give a message instead of a list.
TListOutcome ReportRowFiles(const TReports& reports, TReportKind kind, size_t row, int basis,
                            const TOptions& options, const TCustTypeList& custTypes, TDateTime now);

}  // namespace fscope
