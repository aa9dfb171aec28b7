#pragma once
// fscopecmd /C: two saved reports compared, the summary printed or every change written as CSV.

#include <ostream>
#include <string>

namespace fscope {

// Loads the archives `older` and `newer` (both at once, on two threads) and compares them. With
// an empty `csvPath` the summary (ChangeSummaryText) goes to `out`; otherwise every changed
// folder and file is written to `csvPath` atomically and nothing is printed. Returns false with
// `reason` set when an archive cannot be loaded, the reports cannot be compared or the CSV file
// cannot be written (no file is left behind then).
bool CompareArchives(const std::string& older, const std::string& newer, const std::string& csvPath,
                     std::ostream& out, std::string& reason);

}  // namespace fscope
