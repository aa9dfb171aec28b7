/*
 * Tells a saved report from a folder to scan, and builds the job that loads one. The check stats
 * the path, accepts a ".mxf" name without reading it, and only otherwise sniffs the file's first
 * bytes. The load job carries a fresh report with a progress label, and a work function that reads
 * the file into it on the worker.
 */
#include "workspace/SavedReportFiles.h"

#include <sys/stat.h>

#include "common/Options.h"
#include "ncdu/ReportFile.h"

namespace fscope {

namespace {

bool EndsWithMxf(const std::string& path) {
    if (path.size() < 4) return false;
    const QString end = QString::fromLatin1(path.substr(path.size() - 4).c_str());
    return end.compare(".mxf", Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsSavedReportFile(const std::string& path) {
    struct stat info;
    // A folder or a missing path is rejected here, before any byte is read.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (EndsWithMxf(path)) return true;
    try {
        return SniffReportFile(path) != TReportFileFormat::Unknown;
    } catch (const std::exception&) {
        return false;  // unreadable or damaged at the start: not recognisable as a report
    }
}

TJob ReportFileLoadJob(const std::string& path, const QString& headline) {
    auto report = std::make_unique<TFolioscope>(ScanSettingsFrom(Options()));
    report->FProgressLabel = std::make_shared<TScanProgress>();
    report->FProgressLabel->SetFolder(path);
    TJob job;
    job.kind = TJobKind::Load;
    job.build = std::move(report);
    // The path is copied into the lambda, so it stays valid on the worker after the caller's
    // string is gone.
    job.work = [path](TFolioscope& loading) { return LoadReportFile(loading, path); };
    job.headline = headline;
    job.paintFirst = true;
    return job;
}

}  // namespace fscope
