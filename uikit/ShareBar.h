#pragma once
// The percentage bars of the lists: the geometry rule and the delegates that paint them.

#include <QRect>
#include <QStyledItemDelegate>

namespace fscope {

// Where a bar sits in its cell: 1 pixel below the cell's top with its text 1 pixel below the
// bar's top (the File Explorer, File Types and All Folders lists), or at the cell's top with
// its text 1 pixel above it (the File Size and File Ownership lists).
enum class TBarPlacement { BelowTop, AtTop };

// The bar inside `cell` for `percent`: width = cell width x round(percent) / 100; cell width - 3
// when the bar would not end inside the cell; 1 pixel when percent rounds to 2 or less. It
// starts 2 pixels right of the cell's left edge, at the top `placement` gives, and ends 2 above
// the cell's bottom.
QRect ShareBarRect(const QRect& cell, double percent,
                   TBarPlacement placement = TBarPlacement::BelowTop);

// Where the percentage text of `textWidth` pixels goes in `cell` beside `bar`: 5 pixels right of
// the bar's left edge when the bar holds it whole, else 4 pixels right of the bar's end, so a
// short bar's edge never runs through the text (unless the cell has no room beside the bar).
// Vertically the whole cell, so the text sits on the baseline of the row's other cells, whatever
// the bar's placement.
QRect ShareBarTextRect(const QRect& cell, const QRect& bar, int textWidth);

// Draws a percentage cell: a white cell, the bar and the percentage text (ShareBarTextRect).
// The percentage comes from the model's raw-value role, the text from its display role.
class TShareBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TShareBarDelegate(QObject* parent = nullptr,
                               TBarPlacement placement = TBarPlacement::BelowTop)
        : QStyledItemDelegate(parent), placement_(placement) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    TBarPlacement placement_;
};

// The "Usage" cell of the All Drives Summary: the used part red, the free part green.
class TUsageBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace fscope
