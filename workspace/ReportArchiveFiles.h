#pragma once
// Disk report archives as the window meets them: telling an archive from a folder to scan, and
// the job that loads one.

#include <QString>
#include <string>

#include "workspace/ReportJobs.h"

namespace fscope {

// A job that loads `archive` into a new report on the worker, with the progress window under
// `headline`; the caller adds what is done with the report.
TJob ArchiveLoadJob(const std::string& archive, const QString& headline);

// True for a regular file the program opens as a disk report rather than scans: a name
// ending in ".mxf" (any letter case), or a ZIP archive.
bool IsReportArchiveFile(const std::string& path);

}  // namespace fscope
