#include "uikit/ColumnLayout.h"

namespace fscope {

void LoadColumnLayout(QHeaderView& header, const std::string& widths, const std::string& visible) {
    const auto layout = StoredColumnWidths(widths, visible, header.count());
    for (int n = 0; n < header.count(); ++n) {
        const auto& width = layout[static_cast<size_t>(n)];
        if (!width) continue;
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
