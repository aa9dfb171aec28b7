/*
 * Decides whether a path opens as a disk report, by its name ending or its first bytes, and builds
 * the job that loads one.
 */
#include "workspace/ReportArchiveFiles.h"

#include <sys/stat.h>

#include <fstream>

#include "common/Options.h"
#include "engine/ReportArchive.h"

namespace fscope {

namespace {

bool EndsWithMxf(const std::string& path) {
    if (path.size() < 4) return false;
    // Only the last four bytes are read as Latin-1 for a compare that ignores case, so "A.MXF"
    // passes.
    const QString end = QString::fromLatin1(path.substr(path.size() - 4).c_str());
    return end.compare(".mxf", Qt::CaseInsensitive) == 0;
}

bool StartsAsZip(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes fails the read and counts as no ZIP.
    return file.read(magic, sizeof magic) && std::string(magic, 4) == std::string("PK\3\4", 4);
}

}  // namespace

bool IsReportArchiveFile(const std::string& path) {
    struct stat info;
    // Folders and paths that stat cannot reach are never archives, even when named "x.mxf".
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return EndsWithMxf(path) || StartsAsZip(path);
}

TJob ArchiveLoadJob(const std::string& archive, const QString& headline) {
    // The new report takes its scan settings from the current Options and gets a progress label
    // naming the archive before the job starts.
    auto report = std::make_unique<TFolioscope>(ScanSettingsFrom(Options()));
    report->FProgressLabel = std::make_shared<TScanProgress>();
    report->FProgressLabel->SetFolder(archive);
    TJob job;
    job.kind = TJobKind::Load;
    job.build = std::move(report);
    job.work = [archive](TFolioscope& loading) { return LoadReportArchive(loading, archive); };
    job.headline = headline;
    // Lets the progress window paint before the load begins.
    job.paintFirst = true;
    return job;
}

}  // namespace fscope
