#pragma once
// fscopecmd /G: scans a folder where a file system is mounted and explains the gap between df's
// used figure and what the scan found, printed as a table or written as CSV.

#include <ostream>
#include <string>

namespace fscope {

// Scans `folder` (absolute, ending in '/') and explains the gap. With an empty `csvPath` the
// table (GapTableText) goes to `out`; otherwise it is written to `csvPath` atomically and
// nothing is printed. Returns false with `reason` set when the folder is no folder, is not
// the mount point of a whole file system (the reason names the one to scan) or the CSV file
// cannot be written.
bool ExplainFolderGap(const std::string& folder, const std::string& csvPath, std::ostream& out,
                      std::string& reason);

}  // namespace fscope
