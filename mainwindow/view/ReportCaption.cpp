/*
 * Builds the names that reports carry in the window from the report's loaded and custom-search
 * flags. For a loaded report it adds the minute its archive file was last modified.
 */
#include "mainwindow/view/ReportCaption.h"

#include <QDateTime>
#include <QFileInfo>

#include "common/PathText.h"
#include "engine/Folioscope.h"

namespace fscope {

namespace {

// The minute the archive was last written, "" when it cannot be read.
std::string TakenText(const std::string& archive) {
    const QFileInfo file(PathText(archive));
    if (archive.empty() || !file.exists()) return {};
    return file.lastModified().toString("yyyy-MM-dd HH:mm").toStdString();
}

}  // namespace

std::string ReportCaption(const TFolioscope& report) {
    if (!report.FLoaded)
        return (report.CustScan ? "custom search of " : "scan of ") + report.FRootPath;
    std::string caption =
        (report.CustScan ? "snapshot of a custom search of " : "snapshot of ") + report.FRootPath;
    if (const std::string taken = TakenText(report.FFileName); !taken.empty())
        caption += " taken " + taken;
    return caption;
}

std::string ReportNodeText(const TFolioscope& report, const std::string& path) {
    // Only a plain scan, neither loaded nor custom, shows the path it was scanned from.
    return report.FLoaded || report.CustScan ? ReportCaption(report) : path;
}

}  // namespace fscope
