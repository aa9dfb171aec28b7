/*
 * Draws the treemap of one folder's entries and maps mouse positions back to entries. Each request
 * bumps a generation counter. The launch gathers the tree on the window thread, then a one-thread
 * pool sorts, lays out and renders the rectangles from that copy and posts the result back. Adopt
 * keeps the result only if no newer request came meanwhile, then draws the labels on the window
 * thread. Until the new picture arrives, paintEvent stretches the older one, and hit tests,
 * tooltips and the outline are off while the picture's size differs from the widget's.
 */
#include "mainwindow/treemap/TreemapView.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <cmath>

#include "common/Options.h"
#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "engine/Folioscope.h"

namespace fscope {

namespace {

// Filled first, so it shows wherever no cell covers the image.
constexpr QRgb kBackground = 0x2b2f36;

// Folder regions get lighter the deeper they lie, so nested levels read apart.
QColor FolderColour(int depth) { return QColor::fromHsv(214, 40, std::min(70 + 22 * depth, 200)); }

// A class index outside `classes` (negative or too large) falls back to the merged colour for
// merged areas and the "other" colour for the rest.
QColor ClassColour(const TTreemapLayout& layout, const TTreemapCell& cell) {
    if (cell.colourClass >= 0 && static_cast<size_t>(cell.colourClass) < layout.classes.size())
        return QColor(QRgb(layout.classes[static_cast<size_t>(cell.colourClass)].colour));
    if (cell.IsMerged()) return QColor(QRgb(kTreemapSmallColour));
    return QColor(QRgb(kTreemapOtherColour));
}

// Dark text on light colours and light text on dark ones.
QColor TextColourOn(const QColor& colour) {
    // The 0.55 lightness threshold picks near-black text on light fills and near-white text on
    // dark ones.
    return colour.lightnessF() > 0.55 ? QColor(20, 20, 20) : QColor(250, 250, 250);
}

}  // namespace

// Uses the reginfo number of decimals from the options.
QString TreemapSizeText(double size) {
    return QString::fromStdString(
        FormatSize("GEN", "##########0", Options().Reginfo.Decimals, size));
}

// Each edge is rounded on its own, not the width, so neighbours meet without gap or overlap.
// Example: x=10.4, w=20.3 gives left 10 and right lround(30.7)=31. A neighbour at x=30.7 also
// starts at 31.
QRect SnappedRect(const TTreemapCell& c) {
    const int left = static_cast<int>(std::lround(c.x));
    const int top = static_cast<int>(std::lround(c.y));
    const int right = static_cast<int>(std::lround(c.x + c.w));
    const int bottom = static_cast<int>(std::lround(c.y + c.h));
    return QRect(left, top, right - left, bottom - top);
}

// `expandedTo` keeps the image at least 1×1, so a zero-sized widget still gets a valid picture.
QImage RenderTreemap(const TTreemapLayout& layout, QSize size) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(kBackground);
    const QRect bounds = image.rect();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    // The row stride in pixels rather than bytes, so `row(y)` indexes QRgb values directly.
    const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const auto row = [&](int y) { return bits + y * stride; };
    std::vector<float> slopeX;
    // Written pixel by pixel: far cheaper than a painter's gradients for a few hundred thousand
    // rectangles.
    for (size_t i = 1; i < layout.cells.size(); ++i) {
        // Cells are drawn from index 1; cell 0 is never painted, and hit tests treat it as no
        // entry.
        const TTreemapCell& cell = layout.cells[i];
        // Clipped to the image, so a cell partly outside writes only the pixels inside.
        const QRect r = SnappedRect(cell) & bounds;
        if (r.isEmpty()) continue;
        if (cell.colourClass == kFolderClass) {
            const QRgb colour = FolderColour(cell.depth).rgb();
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(row(y) + r.left(), r.width(), colour);
            continue;
        }
        const QColor base = ClassColour(layout, cell);
        if (cell.IsMerged()) {
            // Hatched, so merged areas never pass for one big file.
            const QRgb light = base.rgb(), dark = base.darker(125).rgb();
            for (int y = r.top(); y <= r.bottom(); ++y) {
                QRgb* line = row(y);
                // Pixels with (x+y) divisible by 4 get the darker shade, giving diagonal stripes
                // every fourth pixel.
                for (int x = r.left(); x <= r.right(); ++x) line[x] = ((x + y) & 3) ? light : dark;
            }
            continue;
        }
        // Below 3 pixels a cushion has no room to read, so the cell is filled flat.
        if (r.width() < 3 || r.height() < 3) {
            const QRgb colour = base.rgb();
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(row(y) + r.left(), r.width(), colour);
            continue;
        }
        // A cushion: a surface rising from the edges to the middle, lit from the top left, so
        // each file stands out from its neighbours.
        constexpr float kSlope = 1.1f, kAmbient = 0.42f, kDiffuse = 0.78f;
        constexpr float kLx = -0.5f, kLy = -0.6f, kLz = 0.62f;
        slopeX.resize(static_cast<size_t>(r.width()));
        for (int x = 0; x < r.width(); ++x)
            slopeX[static_cast<size_t>(x)] = kSlope * (1.0f - 2.0f * (x + 0.5f) / r.width());
        const float red = static_cast<float>(base.red()), green = static_cast<float>(base.green()),
                    blue = static_cast<float>(base.blue());
        for (int y = 0; y < r.height(); ++y) {
            const float gy = kSlope * (1.0f - 2.0f * (y + 0.5f) / r.height());
            QRgb* line = row(r.top() + y) + r.left();
            for (int x = 0; x < r.width(); ++x) {
                const float gx = slopeX[static_cast<size_t>(x)];
                const float lit =
                    (-gx * kLx - gy * kLy + kLz) / std::sqrt(gx * gx + gy * gy + 1.0f);
                const float k = kAmbient + kDiffuse * std::max(0.0f, lit);
                // k can exceed 1 (up to about 1.2 where the surface faces the light), so each
                // channel is clamped at 255.
                line[x] = qRgb(static_cast<int>(std::min(255.0f, red * k)),
                               static_cast<int>(std::min(255.0f, green * k)),
                               static_cast<int>(std::min(255.0f, blue * k)));
            }
        }
    }
    return image;
}

// The generation is stamped at launch and compared in Adopt to tell a stale result from a current
// one.
struct TTreemapView::TResult {
    uint64_t generation = 0;
    TTreemapLayout layout;
    QImage picture;
};

TTreemapView::TTreemapView(QWidget* parent)
    : QWidget(parent), layout_(std::make_unique<TTreemapLayout>()) {
    setObjectName("tmpMap");
    setAccessibleName("Treemap");
    setMinimumSize(80, 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // One thread: layouts never overlap, and `running_`/`queued_` serialise them.
    pool_.setMaxThreadCount(1);
}

TTreemapView::~TTreemapView() {
    // The bump makes any result still in flight stale. `waitForDone` blocks until a running job
    // returns, since the job holds `this`.
    ++generation_;
    pool_.waitForDone();
}

void TTreemapView::ShowTree(const TFolioscope* report, const TFoldList* items,
                            TTreemapRequest request) {
    report_ = report;
    items_ = items;
    request_ = std::move(request);
    // Dropping the gathered input forces the next launch to read the new items.
    input_.reset();
    Request();
}

// The generation bump discards a result in flight. Clearing `queued_` stops Adopt from launching
// again; `running_` stays set until that result arrives.
void TTreemapView::Clear() {
    report_ = nullptr;
    items_ = nullptr;
    selected_ = nullptr;
    input_.reset();
    ++generation_;
    queued_ = false;
    layout_ = std::make_unique<TTreemapLayout>();
    picture_ = QImage();
    update();
}

void TTreemapView::SetSelected(const TFoldInfo* node) {
    if (selected_ == node) return;
    selected_ = node;
    update();
}

// Every request bumps the generation even when queued, so a running job's result is dropped on
// arrival and the queued launch follows.
void TTreemapView::Request() {
    ++generation_;
    if (!items_) return Clear();
    if (running_) {
        queued_ = true;  // launched when the layout in progress is done
        return;
    }
    Launch();
}

void TTreemapView::Launch() {
    queued_ = false;
    // A job is changing the report: the tree is not read until the window shows it again.
    if (!items_ || !Readable()) return;
    QElapsedTimer clock;
    clock.start();
    const double w = width(), h = height();
    // The entries gathered for a size near this one serve again (a resize reads no tree); far
    // from it, what is under a pixel has changed too much.
    const double area = input_ ? input_->width * input_->height : 0;
    // The gathered entries are reused while the area stays within 0.5–1.5× of the one they were
    // gathered for. Example: gathered at 800×600 (480000); 900×600 (540000) reuses them, 1200×800
    // (960000) gathers again. No input gives area 0, which always gathers.
    if (!(area > 0) || !(w * h > area * 0.5 && w * h < area * 1.5)) {
        TTreemapRequest request = request_;
        request.width = w;
        request.height = h;
        // Folder headers are one text line plus 3 pixels high and need at least 8 average
        // characters of width.
        request.headerHeight = fontMetrics().height() + 3;
        request.headerMinWidth = fontMetrics().averageCharWidth() * 8;
        // The gather reads the tree here, on the window thread; the worker sees only the copy.
        input_ = std::make_shared<TTreemapInput>(GatherTreemap(*items_, request));
    }
    // The worker holds its own reference, so replacing or resetting `input_` meanwhile does not
    // free what it reads.
    std::shared_ptr<TTreemapInput> input = input_;
    auto result = std::make_shared<TResult>();
    // The generation current at launch; a later Request makes this result stale.
    result->generation = generation_;
    const QSize size = this->size();
    running_ = true;
    const double gatherSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    pool_.start([this, input, result, size, gatherSeconds, w, h] {
        QElapsedTimer work;
        work.start();
        // Sorting is skipped for an input already marked sorted.
        if (!input->sorted) SortTreemapInput(*input);
        result->layout = LayoutTreemap(*input, w, h);
        result->picture = RenderTreemap(result->layout, size);
        const double seconds = gatherSeconds + static_cast<double>(work.nsecsElapsed()) / 1e9;
        // Posted to the window thread with `this` as context, so Adopt runs there.
        QMetaObject::invokeMethod(
            this,
            [this, result, seconds] {
                lastSeconds_ = seconds;
                Adopt(result);
            },
            Qt::QueuedConnection);
    });
}

// `running_` is cleared even for a stale result, so the queued launch can start.
void TTreemapView::Adopt(const std::shared_ptr<TResult>& result) {
    running_ = false;
    if (result->generation == generation_ && items_) {
        QElapsedTimer labels;
        labels.start();
        layout_ = std::make_unique<TTreemapLayout>(std::move(result->layout));
        picture_ = std::move(result->picture);
        // Text on the picture measures as on the widget.
        picture_.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        picture_.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        DrawLabels(picture_);
        labelSeconds_ = static_cast<double>(labels.nsecsElapsed()) / 1e9;
        // The reported time then covers gather, layout, render and labels.
        lastSeconds_ += labelSeconds_;
        update();
        emit layoutReady();
    }
    if (queued_) Launch();
}

// Labels need at least 4 average characters plus 6 pixels of width and a line plus 2 of height.
// Folders need a header from the layout. Files need a line plus 4, and get a size line from two
// lines plus 6 up, merged areas excepted.
void TTreemapView::DrawLabels(QImage& picture) const {
    if (!Readable() || picture.isNull()) return;
    QPainter painter(&picture);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const int minWidth = metrics.averageCharWidth() * 4 + 6;
    for (size_t i = 1; i < layout_->cells.size(); ++i) {
        const TTreemapCell& cell = layout_->cells[i];
        const QRect r = SnappedRect(cell);
        if (r.width() < minWidth || r.height() < line + 2) continue;
        QString name;
        QRect textRect;
        QColor background;
        if (cell.colourClass == kFolderClass) {
            if (!layout_->HasHeader(static_cast<int32_t>(i))) continue;
            // Name and total; the name alone, shortened, where both do not fit.
            textRect = QRect(r.left() + 3, r.top() + 1, r.width() - 6, line + 1);
            name = PathText(cell.node->FName.view());
            const QString withSize =
                name + "  " + TreemapSizeText(TreemapSizeOf(*cell.node, request_.size));
            if (metrics.horizontalAdvance(withSize) <= textRect.width()) name = withSize;
            background = FolderColour(cell.depth);
        } else {
            if (r.height() < line + 4) continue;
            if (const TMergedArea* merged = layout_->MergedAt(static_cast<int32_t>(i)))
                name = QString("%1 small entries").arg(merged->count);
            else
                name = PathText(cell.node->FName.view());
            textRect = r.adjusted(3, 2, -3, -2);
            background = ClassColour(*layout_, cell);
            if (r.height() >= 2 * line + 6 && !cell.IsMerged())
                name += "\n" + TreemapSizeText(TreemapSizeOf(*cell.node, request_.size));
        }
        const QStringList lines = name.split('\n');
        QString shown;
        for (const QString& text : lines) {
            const QString elided = metrics.elidedText(text, Qt::ElideRight, textRect.width());
            // Once a line would be cut to under 5 characters, it and all later lines are dropped.
            // If that is the first line, the cell gets no text.
            if (elided != text && elided.size() < 5) break;  // too narrow to read
            shown += (shown.isEmpty() ? "" : "\n") + elided;
        }
        if (shown.isEmpty()) continue;
        painter.setPen(TextColourOn(background));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, shown);
    }
}

void TTreemapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // No items takes precedence over pending, which takes precedence over empty.
        const QString text = !items_     ? QString("Select a report or folder to see its map")
                             : Pending() ? QString("Laying out the map...")
                                         : QString("Nothing to show: the folder is empty");
        painter.drawText(rect(), Qt::AlignCenter, text);
        return;
    }
    // At another size the older picture is stretched to fill the widget.
    if (picture_.size() == size())
        painter.drawImage(0, 0, picture_);
    else
        painter.drawImage(rect(), picture_);  // the older picture until the new one is ready
    // An existing layout with no total is drawn over with the empty message once nothing is
    // pending.
    if (!layout_->cells.empty() && layout_->total <= 0 && !Pending()) {
        painter.setPen(QColor(230, 230, 230));
        painter.drawText(rect(), Qt::AlignCenter, "Nothing to show: the folder is empty");
    }
    // Only at full size do cell coordinates match the widget. The first non-merged cell of the
    // node gets a 2-pixel outline kept inside its rectangle.
    if (selected_ && picture_.size() == size()) {
        for (const TTreemapCell& cell : layout_->cells)
            if (cell.node == selected_ && !cell.IsMerged()) {
                const QRect r = SnappedRect(cell).adjusted(0, 0, -1, -1);
                painter.setPen(QPen(QColor(255, 220, 0), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r.adjusted(1, 1, 0, 0));
                break;
            }
    }
}

void TTreemapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One layout per burst of resize events: later events see `resizePosted_` set and return.
    if (!items_ || resizePosted_) return;
    // The older picture is shown scaled at once; the new layout starts once the events of this
    // resize are handled, so a drag of the splitter asks for one layout, not one per step.
    resizePosted_ = true;
    QTimer::singleShot(0, this, [this] {
        resizePosted_ = false;
        if (items_) Request();
    });
}

int32_t TTreemapView::CellAt(QPoint point) const {
    // A stretched picture's cells do not match widget pixels, so nothing is hit. The +0.5 tests
    // the pixel's centre.
    if (picture_.size() != size()) return -1;
    return layout_->CellAt(point.x() + 0.5, point.y() + 0.5);
}

const TFoldInfo* TTreemapView::EntryAt(QPoint point, bool* merged) const {
    const int32_t index = Readable() ? CellAt(point) : -1;
    if (merged) *merged = false;
    // Cell 0 and misses (-1) both report no entry, with `merged` left false.
    if (index <= 0) return nullptr;
    const TTreemapCell& cell = layout_->cells[static_cast<size_t>(index)];
    if (merged) *merged = cell.IsMerged();
    return cell.node;
}

QPoint TTreemapView::CentreOf(const TFoldInfo* node) const {
    for (const TTreemapCell& cell : layout_->cells)
        if (cell.node == node && !cell.IsMerged() && &cell != &layout_->cells[0]) {
            const QRect r = SnappedRect(cell);
            return {r.left() + r.width() / 2, r.top() + r.height() / 2};
        }
    return {-1, -1};
}

QString TTreemapView::TipAt(QPoint point) const {
    const int32_t index = Readable() ? CellAt(point) : -1;
    if (index <= 0) return {};
    const TTreemapCell& cell = layout_->cells[static_cast<size_t>(index)];
    if (const TMergedArea* merged = layout_->MergedAt(index)) {
        // A merged area with a null node lies at the report's top level, so the root path names
        // it.
        const std::string folder = cell.node ? report_->FullPathOf(cell.node) : report_->FRootPath;
        return QString("%1 small entries in %2\n%3")
            .arg(merged->count)
            .arg(PathText(folder), TreemapSizeText(merged->size));
    }
    const TFoldInfo& node = *cell.node;
    QString type;
    if (node.IsFolder())
        type = QString("Folder, %1 files").arg(node.FileCount());
    else {
        type = QString::fromStdString(node.FTypeName());
        // The class name is appended only when it differs from the type name.
        if (cell.colourClass >= 0) {
            const QString group = QString::fromStdString(
                layout_->classes[static_cast<size_t>(cell.colourClass)].name);
            if (group != type) type += " (" + group + ")";
        }
    }
    return QString("%1\n%2\n%3")
        .arg(PathText(report_->FullPathOf(&node)),
             TreemapSizeText(TreemapSizeOf(node, request_.size)), type);
}

bool TTreemapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = TipAt(help->pos());
        // An empty tip hides any tooltip shown, and the event is always consumed.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void TTreemapView::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class; a left press on no entry emits nothing.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    bool merged = false;
    if (const TFoldInfo* node = EntryAt(event->position().toPoint(), &merged))
        emit entryClicked(node, merged);
}

void TTreemapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    bool merged = false;
    if (const TFoldInfo* node = EntryAt(event->position().toPoint(), &merged))
        emit entryDoubleClicked(node, merged);
}

void TTreemapView::contextMenuEvent(QContextMenuEvent* event) {
    bool merged = false;
    // Emitted even on empty space, with a null node, so the handler decides what to offer.
    const TFoldInfo* node = EntryAt(event->pos(), &merged);
    emit entryMenuRequested(node, merged, event->globalPos());
}

}  // namespace fscope
