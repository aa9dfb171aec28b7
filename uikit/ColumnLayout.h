#pragma once
// Stored column layouts applied to and read from a list's header (the strings' rules are in
// common/ColumnWidths.h).

#include <QHeaderView>
#include <string>

#include "common/ColumnWidths.h"

namespace fscope {

// LoadColumnLayout: applies the stored strings to a header (width 0 hides the column).
void LoadColumnLayout(QHeaderView& header, const std::string& widths, const std::string& visible);
// SaveColumnLayout: the width string to store for a header.
std::string SaveColumnLayout(const QHeaderView& header, const std::string& stored);

}  // namespace fscope
