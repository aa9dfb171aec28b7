/*
 * Moves column layouts between stored strings and a list header, and measures the narrowest widths
 * that show a caption or a cell text whole in the header's current font and style.
 * KeepColumnsWideEnough attaches a TWidthKeeper child to the header that widens sections to their
 * caption and sample widths at once and on each font change. LoadColumnLayout applies the stored
 * widths first and then has every such keeper fit again, so a stored width narrower than its
 * content does not survive a load.
 */
#include "uikit/ColumnLayout.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <utility>

namespace fscope {

namespace {

// The share bar's text starts this far right of the cell's edge (uikit/ShareBar.cpp).
constexpr int kBarTextIndent = 7;

// A header's wanted widths, applied again when its font changes.
class TWidthKeeper : public QObject {
public:
    // Parented to the header, so it is deleted with it; LoadColumnLayout finds it among the
    // header's children.
    TWidthKeeper(QHeaderView& header, TColumnSamples samples, int barColumn)
        : QObject(&header), header_(header), samples_(std::move(samples)), barColumn_(barColumn) {
        header.installEventFilter(this);
    }

    // Only widens: e.g. a caption of 60 and a sample advancing 50 with a focus margin of 2 give 50
    // + 2 × 3 + 1 = 57, plus 7 in the bar column is 64, so a 40-pixel section becomes 64 and a
    // 90-pixel one stays.
    void Fit() const {
        for (int column = 0; column < header_.count(); ++column) {
            if (header_.isSectionHidden(column) || header_.sectionSize(column) == 0) continue;
            int wanted = CaptionWidth(header_, column);
            if (const auto found = samples_.find(column); found != samples_.end())
                for (const QString& text : found->second)
                    wanted = std::max(wanted, CellWidth(header_, text) +
                                                  (column == barColumn_ ? kBarTextIndent : 0));
            if (header_.sectionSize(column) < wanted) header_.resizeSection(column, wanted);
        }
    }

protected:
    // Returns false so the header still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &header_ && event->type() == QEvent::FontChange) Fit();
        return false;
    }

private:
    QHeaderView& header_;
    TColumnSamples samples_;
    int barColumn_;
};

}  // namespace

void LoadColumnLayout(QHeaderView& header, const std::string& widths, const std::string& visible) {
    const auto layout = StoredColumnWidths(widths, visible, header.count());
    for (int n = 0; n < header.count(); ++n) {
        const auto& width = layout[static_cast<size_t>(n)];
        // No stored value for this column: it keeps its current width and visibility.
        if (!width) continue;
        header.setSectionHidden(n, *width == 0);
        if (*width != 0) header.resizeSection(n, *width);
    }
    for (const QObject* child : header.children())
        if (const auto* keeper = dynamic_cast<const TWidthKeeper*>(child)) keeper->Fit();
}

std::string SaveColumnLayout(const QHeaderView& header, const std::string& stored) {
    std::vector<int> current;
    for (int n = 0; n < header.count(); ++n)
        current.push_back(header.isSectionHidden(n) ? 0 : header.sectionSize(n));
    return MergedColumnWidths(stored, current);
}

int CaptionWidth(const QHeaderView& header, int column) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.fontMetrics = header.fontMetrics();
    if (header.model()) option.text = header.model()->headerData(column, Qt::Horizontal).toString();
    // Either direction will do: it only makes the style reserve the arrow's room.
    if (header.isSortIndicatorShown()) option.sortIndicator = QStyleOptionHeader::SortDown;
    return header.style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header)
        .width();
}

int CellWidth(const QHeaderView& header, const QString& text) {
    // A cell's text keeps the focus frame's margin and one pixel on either side (as the item
    // views of every style draw it), and a grid line.
    const QStyle* style = header.style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &header) + 1;
    return header.fontMetrics().horizontalAdvance(text) + 2 * margin + 1;
}

void KeepColumnsWideEnough(QHeaderView& header, TColumnSamples samples, int barColumn) {
    (new TWidthKeeper(header, std::move(samples), barColumn))->Fit();
}

}  // namespace fscope
