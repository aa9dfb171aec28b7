/*
 * Paints percentage cells: ShareBarRect and ShareBarTextRect turn a cell and a percentage into the
 * bar and text rectangles, and both delegates read the percentage from kRawValueRole, fill the
 * cell white and draw over it inside a painter save and restore.
 */
#include "uikit/ShareBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "uikit/ItemRoles.h"

namespace fscope {

namespace {
const QColor kBarFill(185, 212, 245);
const QColor kBarFrame(114, 168, 235);
const QColor kUsedColour(255, 85, 85);
const QColor kFreeColour(125, 205, 114);
}  // namespace

QRect ShareBarRect(const QRect& cell, double percent, TBarPlacement placement) {
    const long rounded = std::lround(percent);
    // E.g. a 200-pixel cell at 37.4% rounds to 37 and gives 200 × 37 / 100 = 74; at 100% the width
    // would reach 200 and becomes 197; at 0% the bar is still 1 pixel wide.
    int width = static_cast<int>(cell.width() * rounded / 100);
    if (cell.left() + width >= cell.left() + cell.width())
        width = cell.width() - 3;
    else if (rounded <= 2)
        width = 1;
    const int left = cell.left() + 2;
    const int top = cell.top() + (placement == TBarPlacement::BelowTop ? 1 : 0);
    const int bottom = cell.top() + cell.height() - 2;  // exclusive edge, as the cell's
    return QRect(QPoint(left, top), QPoint(left + width - 1, bottom - 1));
}

QRect ShareBarTextRect(const QRect& cell, const QRect& bar, int textWidth) {
    // E.g. a bar spanning 12 to 20 with text 30 wide: 17 + 30 passes 20, so in a cell whose right
    // edge is 200 the text moves to 24.
    int left = bar.left() + 5;
    // Beside the bar only where the cell has the room; a cell too narrow keeps it on the bar.
    if (left + textWidth > bar.right() && bar.right() + 4 + textWidth <= cell.right())
        left = std::max(left, bar.right() + 4);
    // The max keeps the right edge from falling left of the text's start.
    return QRect(QPoint(left, cell.top()), QPoint(std::max(left, cell.right()), cell.bottom()));
}

void TShareBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, Qt::white);
    const QRect bar = ShareBarRect(cell, index.data(kRawValueRole).toDouble(), placement_);
    painter->fillRect(bar, kBarFill);
    painter->setPen(kBarFrame);
    // Shrunk by one so the outline's right and bottom lines fall on the bar's last pixels.
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    const QString text = index.data().toString();
    const QRect textArea =
        ShareBarTextRect(cell, bar, QFontMetrics(option.font).horizontalAdvance(text));
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

void TUsageBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, Qt::white);
    const QRect used = ShareBarRect(cell, index.data(kRawValueRole).toDouble());
    painter->fillRect(used, kUsedColour);
    // The free part runs from just past the used bar to the cell's right edge, at the bar's
    // height.
    painter->fillRect(
        QRect(QPoint(used.right() + 1, used.top()), QPoint(cell.right(), used.bottom())),
        kFreeColour);
    painter->restore();
}

}  // namespace fscope
