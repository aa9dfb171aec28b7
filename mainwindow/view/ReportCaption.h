#pragma once
// What a report is called where several of one folder may stand side by side (the folder tree,
// the Compare picker, the Changes tab's "since ..."): its kind and, for a loaded one, when it
// was taken, so a scan, a custom search and a snapshot of the same folder read apart.

#include <string>

namespace fscope {

class TFolioscope;

// "scan of <root>", "custom search of <root>", "snapshot of <root> taken yyyy-mm-dd hh:mm" or
// "snapshot of a custom search of <root> taken ..." (bytes, as the paths are). A snapshot was
// taken when its archive was last written (saved reports carry no time of their own); the time
// is left out when the archive cannot be read any more.
std::string ReportCaption(const TFolioscope& report);

// The folder tree's text of a report node: the path `path` it was scanned from for a scan, the
// caption for a custom search and for a loaded report.
std::string ReportNodeText(const TFolioscope& report, const std::string& path);

}  // namespace fscope
