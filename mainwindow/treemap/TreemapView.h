#pragma once
// TTreemapView: paints the treemap of a folder's subtree. The layout and the picture of the
// rectangles are made on a worker from a copy of the tree gathered on the window thread (only
// what gets a pixel), so a big folder never freezes the window; a newer request drops the result
// of an older one. Labels go on large rectangles; hovering shows path, size and type; a click,
// double-click or right-click tells which entry it hit.

#include <QImage>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <memory>

#include "treemap/TreemapLayout.h"

namespace fscope {

class TFolioscope;

class TTreemapView : public QWidget {
    Q_OBJECT
public:
    explicit TTreemapView(QWidget* parent = nullptr);
    ~TTreemapView() override;  // waits for a layout in progress

    // Shows the map of `items` (a folder's children, or a report's top level) of `report`; laid
    // out again at every size change. `request`'s width and height are the widget's.
    void ShowTree(const TFolioscope* report, const TFoldList* items, TTreemapRequest request);
    // Shows nothing; a layout in progress is dropped.
    void Clear();
    // False while a job changes the report: the view then reads no entry (no labels, tooltips
    // or clicks) until it is shown again.
    void SetReadable(std::function<bool()> readable) { readable_ = std::move(readable); }

    // The entry outlined as selected (null: none).
    void SetSelected(const TFoldInfo* node);
    const TFoldInfo* Selected() const { return selected_; }

    const TFolioscope* Report() const { return report_; }
    const TTreemapLayout& Layout() const { return *layout_; }
    // A layout is being made (the picture shown is of an older request, or none).
    bool Pending() const { return running_ || queued_ || resizePosted_; }
    // The picture shown (rectangles and labels), at the widget's size once ready.
    const QImage& Picture() const { return picture_; }
    // The centre of `node`'s rectangle; (-1, -1) when it has none.
    QPoint CentreOf(const TFoldInfo* node) const;
    // The entry at a point: the file or folder, or the folder of a merged area (merged set).
    const TFoldInfo* EntryAt(QPoint point, bool* merged = nullptr) const;
    // The text of the tooltip at a point: path, size and type.
    QString TipAt(QPoint point) const;
    // How long the last layout took from the request to the finished picture, in seconds.
    double LastLayoutSeconds() const { return lastSeconds_; }
    // Of which the labels, drawn on the window thread.
    double LastLabelSeconds() const { return labelSeconds_; }

signals:
    void entryClicked(const fscope::TFoldInfo* node, bool merged);
    void entryDoubleClicked(const fscope::TFoldInfo* node, bool merged);
    void entryMenuRequested(const fscope::TFoldInfo* node, bool merged, const QPoint& global);
    void layoutReady();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct TResult;
    void Request();
    void Launch();
    void Adopt(const std::shared_ptr<TResult>& result);
    void DrawLabels(QImage& picture) const;
    bool Readable() const { return report_ && (!readable_ || readable_()); }
    int32_t CellAt(QPoint point) const;

    QThreadPool pool_;
    std::function<bool()> readable_;
    const TFolioscope* report_ = nullptr;
    const TFoldList* items_ = nullptr;
    TTreemapRequest request_;
    std::shared_ptr<TTreemapInput> input_;  // the entries gathered for the map shown
    std::unique_ptr<TTreemapLayout> layout_;
    QImage picture_;
    const TFoldInfo* selected_ = nullptr;
    uint64_t generation_ = 0;
    bool running_ = false;
    bool queued_ = false;
    bool resizePosted_ = false;
    double lastSeconds_ = 0;
    double labelSeconds_ = 0;
};

// The picture of a layout's rectangles (no text): folders framed by depth, files in their class
// colours with cushion shading, merged areas hatched. Reads no entry, so any thread may call it.
QImage RenderTreemap(const TTreemapLayout& layout, QSize size);
// A size in the unit that fits it.
QString TreemapSizeText(double size);
// A cell's rectangle snapped to whole pixels: neighbours share their edges exactly.
QRect SnappedRect(const TTreemapCell& cell);

}  // namespace fscope
