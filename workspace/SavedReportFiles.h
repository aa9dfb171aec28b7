#pragma once
// Saved reports as the window meets them: telling a saved report (a disk report archive or an
// ncdu export) from a folder to scan, and the job that loads one.

#include <QString>
#include <string>

#include "workspace/ReportJobs.h"

namespace fscope {

// A job that loads the saved report `path` (any format LoadReportFile reads) into a new report
// on the worker, with the progress window under `headline`; the caller adds what is done with
// the report.
TJob ReportFileLoadJob(const std::string& path, const QString& headline);

// True for a regular file the program opens as a saved report rather than scans: a name ending
// in ".mxf" (any letter case), or a file whose bytes show a ZIP archive or an ncdu export.
bool IsSavedReportFile(const std::string& path);

}  // namespace fscope
