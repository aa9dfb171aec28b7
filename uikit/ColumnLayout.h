#pragma once
// Stored column layouts applied to and read from a list's header (the strings' rules are in
// common/ColumnWidths.h), and the widths that keep captions and values whole in the font the
// list is drawn with.

#include <QHeaderView>
#include <QStringList>
#include <map>
#include <string>

#include "common/ColumnWidths.h"

namespace fscope {

// LoadColumnLayout: applies the stored strings to a header (width 0 hides the column), then
// widens what KeepColumnsWideEnough asked for.
void LoadColumnLayout(QHeaderView& header, const std::string& widths, const std::string& visible);
// SaveColumnLayout: the width string to store for a header.
std::string SaveColumnLayout(const QHeaderView& header, const std::string& stored);

// What a column's values can look like at their widest, by column: a width that shows these
// shows the column's values whole.
using TColumnSamples = std::map<int, QStringList>;
// A date and time as the lists show it, at its widest.
inline constexpr char kDateTimeSample[] = "0000-00-00 00:00:00";

// The narrowest width of section `column` of `header` that shows its caption whole (with the
// room of the sort arrow when the header shows one), and of a cell that shows `text` whole.
int CaptionWidth(const QHeaderView& header, int column);
int CellWidth(const QHeaderView& header, const QString& text);

// Keeps every shown column of `header` at least as wide as its caption and as the widest of its
// samples (the column `barColumn`, drawn as a share bar, with the room the bar's text starts
// right of the cell's edge): at once, whenever the header's font changes, and after each
// LoadColumnLayout. Wider columns keep their width; hidden ones (width 0) stay hidden.
void KeepColumnsWideEnough(QHeaderView& header, TColumnSamples samples = {}, int barColumn = -1);

}  // namespace fscope
