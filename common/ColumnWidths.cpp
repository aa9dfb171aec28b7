/*
 * Converts between the stored comma-separated width and visibility strings and per-column widths.
 * StoredColumnWidths reads them into optional widths to apply, and MergedColumnWidths writes the
 * current widths back, keeping the stored values of hidden columns.
 */
#include "common/ColumnWidths.h"

#include <limits>

#include "engine/NumberText.h"
#include "engine/TextHelpers.h"

namespace fscope {

std::vector<std::optional<int>> StoredColumnWidths(const std::string& widths,
                                                   const std::string& visible, int columnCount) {
    std::vector<std::optional<int>> result(static_cast<size_t>(columnCount));
    const std::vector<std::string> widthEntries = SplitText(widths, ",");
    // Entries past columnCount are ignored; negative or larger-than-int numbers leave the column
    // nullopt.
    for (size_t n = 0; n < widthEntries.size() && n < result.size(); ++n)
        if (const auto width = ParseWholeNumber(widthEntries[n]);
            width && *width >= 0 && *width <= std::numeric_limits<int>::max())
            result[n] = static_cast<int>(*width);
    const std::vector<std::string> visibleEntries = SplitText(visible, ",");
    for (size_t n = 0; n < visibleEntries.size() && n < result.size(); ++n)
        if (TrimBlanks(visibleEntries[n]) == "0") result[n] = 0;
    return result;
}

std::string MergedColumnWidths(const std::string& stored, const std::vector<int>& current) {
    if (TrimBlanks(stored).empty()) return {};
    std::string merged;
    const std::vector<std::string> entries = SplitText(stored, ",");
    for (size_t n = 0; n < entries.size(); ++n) {
        if (n > 0) merged += ',';
        const bool shown = n < current.size() && current[n] != 0;
        // The result has exactly as many entries as `stored`: stored "150,75,100" with current
        // {160,0} gives "160,75,100".
        merged += shown ? std::to_string(current[n]) : std::string(TrimBlanks(entries[n]));
    }
    return merged;
}

}  // namespace fscope
