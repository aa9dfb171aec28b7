#pragma once
// fscopecmd /N: a folder scanned, or a saved report loaded, and written as an ncdu JSON export.

#include <string>

namespace fscope {

// Writes the ncdu export `destination` (gzip compressed when its name ends in ".gz") of
// `source`: a file is loaded as a report of any format (ncdu/ReportFile.h), anything else is
// scanned as a folder. Returns false with `reason` set when the folder holds nothing to record,
// the file cannot be loaded or the export cannot be written (nothing is left behind then).
bool ExportToNcdu(const std::string& source, const std::string& destination, std::string& reason);

}  // namespace fscope
