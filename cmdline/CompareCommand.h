#pragma once
// fscopecmd /C: two saved reports compared, the summary printed or every change written as CSV.

#include <cstdint>
#include <ostream>
#include <string>

namespace fscope {

// The largest CSV file /C writes unless told otherwise: a report of a pathological tree (say a
// million nested folders) would otherwise write a path of every level for every level.
inline constexpr uint64_t kDefaultCsvLimit = uint64_t{1} << 30;

// Loads the archives `older` and `newer` (both at once, on two threads) and compares them. With
// an empty `csvPath` the summary (ChangeSummaryText) goes to `out`; otherwise every changed
// folder and file is written to `csvPath` atomically and nothing is printed. Returns false with
// `reason` set when an archive cannot be loaded, the reports cannot be compared or the CSV file
// cannot be written (no file is left behind then). A CSV document that would pass `csvLimit`
// bytes is not written either: the reason names the limit and the option that raises it.
bool CompareArchives(const std::string& older, const std::string& newer, const std::string& csvPath,
                     uint64_t csvLimit, std::ostream& out, std::string& reason);

}  // namespace fscope
