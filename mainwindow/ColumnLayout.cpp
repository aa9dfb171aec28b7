/*
 * Keeps a header's column widths as comma-separated text. LoadColumnLayout turns the stored widths
 * and visibility flags into one optional width per column through StoredColumnWidths and applies
 * them. SaveColumnLayout reads the current sizes, with zero for a hidden column, and merges them
 * into the stored text through MergedColumnWidths.
 */
#include "mainwindow/ColumnLayout.h"

#include <limits>

#include "engine/NumberText.h"
#include "engine/TextHelpers.h"

namespace fscope {

std::vector<std::optional<int>> StoredColumnWidths(const std::string& widths,
                                                   const std::string& visible, int columnCount) {
    // nullopt leaves a column as it is, and 0 hides it; entries past columnCount are ignored.
    std::vector<std::optional<int>> result(static_cast<size_t>(columnCount));
    const std::vector<std::string> widthEntries = SplitText(widths, ",");
    for (size_t n = 0; n < widthEntries.size() && n < result.size(); ++n)
        if (const auto width = ParseWholeNumber(widthEntries[n]);
            width && *width >= 0 && *width <= std::numeric_limits<int>::max())
            result[n] = static_cast<int>(*width);
    const std::vector<std::string> visibleEntries = SplitText(visible, ",");
    // A visible entry of "0" overrides any width: widths "120,80" with visible "1,0" give {120,
    // 0}.
    for (size_t n = 0; n < visibleEntries.size() && n < result.size(); ++n)
        if (TrimBlanks(visibleEntries[n]) == "0") result[n] = 0;
    return result;
}

std::string MergedColumnWidths(const std::string& stored, const std::vector<int>& current) {
    // Blank stored text stays blank, so a layout is saved only where one was stored before.
    if (TrimBlanks(stored).empty()) return {};
    std::string merged;
    const std::vector<std::string> entries = SplitText(stored, ",");
    // The entry count follows the stored text; a hidden column keeps its stored width, so stored
    // "100,50" with current {120, 0} gives "120,50".
    for (size_t n = 0; n < entries.size(); ++n) {
        if (n > 0) merged += ',';
        const bool shown = n < current.size() && current[n] != 0;
        merged += shown ? std::to_string(current[n]) : std::string(TrimBlanks(entries[n]));
    }
    return merged;
}

void LoadColumnLayout(QHeaderView& header, const std::string& widths, const std::string& visible) {
    const auto layout = StoredColumnWidths(widths, visible, header.count());
    for (int n = 0; n < header.count(); ++n) {
        const auto& width = layout[static_cast<size_t>(n)];
        if (!width) continue;
        // A zero width only hides the column and is never passed to resizeSection.
        header.setSectionHidden(n, *width == 0);
        if (*width != 0) header.resizeSection(n, *width);
    }
}

std::string SaveColumnLayout(const QHeaderView& header, const std::string& stored) {
    std::vector<int> current;
    for (int n = 0; n < header.count(); ++n)
        current.push_back(header.isSectionHidden(n) ? 0 : header.sectionSize(n));
    return MergedColumnWidths(stored, current);
}

}  // namespace fscope
