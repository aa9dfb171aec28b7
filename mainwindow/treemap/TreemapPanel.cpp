/*
 * Shows a treemap of the folder the window follows, with a toolbar holding a zoom-out button and
 * the path, a rich-text legend, and a context menu of action-table items. Follow sets report_ and
 * base_, the followed folder. zoom_ is base_ or a folder below it whose items are drawn. ShowMap
 * draws only while the panel is visible and no job uses the report; otherwise it clears. A click
 * on the map selects the entry in the File Explorer and, when needed, moves the tree's selection.
 * selecting_ marks that move, so the Follow it causes does not reset the map. Within confirms that
 * a stored node still hangs in the tree before zoom_ is reused.
 */
#include "mainwindow/treemap/TreemapPanel.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "engine/Folioscope.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/treemap/TreemapView.h"
#include "mainwindow/view/MainView.h"
#include "reports/TreeText.h"
#include "uikit/ActionTable.h"
#include "uikit/ToolButtons.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

TTreemapRequest RequestFromSettings() {
    TTreemapRequest request;
    const TOptions& options = Options();
    // The tree prefix "Allocated Size" makes the map show sizes on disk.
    request.size = TreeFilterOf(options.TreeFilter) == TTreeFilter::AllocSize ? TTreemapSize::Alloc
                                                                              : TTreemapSize::Size;
    // TreemapColours 1 means Extension; any other value means custom types. Only custom types
    // fetch the named masks.
    request.colours =
        options.TreemapColours == 1 ? TTreemapColours::Extension : TTreemapColours::CustomType;
    if (request.colours == TTreemapColours::CustomType)
        request.customTypes = NamedMasksOf(CustTypes());
    return request;
}

}  // namespace

TTreemapPanel::TTreemapPanel(IMainView& view, TActionTable& actions, TExplorerTab& explorer,
                             QWidget* parent)
    : QWidget(parent), view_(view), actions_(actions), explorer_(explorer) {
    setObjectName("pnlTreemap");
    setAccessibleName("Treemap panel");
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbTreemap");
    bar->setAccessibleName("Treemap toolbar");
    bar->setIconSize(QSize(16, 16));
    const TToolButton buttons[] = {
        {"actTreemapUp", "btnTreemapUp", "Zoom out of the folder shown", nullptr}};
    AddToolButtons(*bar, actions_, buttons);
    path_ = new QLabel(bar);
    path_->setObjectName("lblTreemapPath");
    // Its text (the folder's path) is what a screen reader says; what it is, in the description.
    path_->setAccessibleDescription("Treemap folder");
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(path_);
    map_ = new TTreemapView(this);
    // The map reads the report only while one is set and no job uses it; the lambda asks this each
    // time.
    map_->SetReadable([this] { return report_ && !view_.Reports().InUse(report_); });
    legend_ = new QLabel(this);
    legend_->setObjectName("lblTreemapLegend");
    legend_->setAccessibleDescription("Treemap legend");
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(map_, 1);
    layout->addWidget(legend_);

    menu_ = new QMenu(this);
    menu_->setObjectName("popTreemap");
    menu_->setToolTipsVisible(true);  // a greyed command tells why
    // A row of three nulls becomes a separator.
    const char* const entries[][3] = {
        {"actOpen", "tmOpen", "&Open"},
        {"actOpenWith", "tmOpenWith", "Open &With..."},
        {"actOpenExp", "tmOpenExp", "Open with File &Manager"},
        {"actCmdPrompt", "tmCmdPrompt", "Open Ter&minal Here"},
        {"actFilePrev", "tmFilePrev", "File Preview"},
        {"actAddZip", "tmAddZip", "Add to &Zip..."},
        {"actDelBin", "tmDelBin", "&Delete to Recycle Bin"},
        {"actCopy", "tmCopy", "Cop&y To Another Path..."},
        {"actMove", "tmMove", "Move &To Another Path..."},
        {"actRename", "tmRename", "Re&name"},
        {"actProp", "tmProp", "&Properties"},
        {nullptr, nullptr, nullptr},
        {"actTreemapUp", "tmZoomOut", "Zoom &Out"},
        {nullptr, nullptr, nullptr},
        {"actTreemapByType", "tmByType", "Colours by Custom &Type"},
        {"actTreemapByExt", "tmByExt", "Colours by &Extension"},
    };
    for (const auto& entry : entries) {
        if (!entry[0])
            menu_->addSeparator();
        else
            menu_->addAction(actions_.Item(entry[0], entry[1], entry[2], menu_));
    }
    // Item states are updated each time the menu opens, whether from the map or another route.
    connect(menu_, &QMenu::aboutToShow, this, [this] { actions_.Update(); });

    connect(map_, &TTreemapView::layoutReady, this, &TTreemapPanel::ShowLegend);
    connect(map_, &TTreemapView::entryClicked, this, &TTreemapPanel::SelectEntry);
    connect(map_, &TTreemapView::entryDoubleClicked, this,
            [this](const TFoldInfo* entry, bool merged) {
                // The folder under the mouse: a merged area's folder, or the entry's own.
                const TFoldInfo* folder = merged || entry->IsFolder() ? entry : entry->FParent;
                ZoomInto(const_cast<TFoldInfo*>(folder));
            });
    connect(map_, &TTreemapView::entryMenuRequested, this,
            [this](const TFoldInfo* entry, bool merged, const QPoint& global) {
                // A right-click on no entry (a null entry) opens the menu without changing the
                // selection.
                if (entry) SelectEntry(entry, merged);
                menu_->popup(global);  // its aboutToShow brings the commands up to date
            });
}

void TTreemapPanel::Follow(TFolioscope* report, TFoldInfo* folder) {
    // A null report clears everything, including the map-selection memory.
    if (!report) {
        report_ = nullptr;
        base_ = zoom_ = nullptr;
        mapSelected_ = false;
        map_->Clear();
        path_->clear();
        legend_->clear();
        return;
    }
    // The map's own click moved the tree's selection: it keeps showing what it showed, then
    // and whenever the window shows that folder again.
    if (selecting_ && report == report_) {
        mapSelected_ = true;
        mapFolder_ = folder;
        return;
    }
    // Coming back to the folder the map's click moved to, the zoom is kept if it still lies under
    // base_.
    if (mapSelected_ && report == report_ && folder == mapFolder_ &&
        !view_.Reports().InUse(report) && Within(zoom_, base_)) {
        ShowMap();
        return;
    }
    mapSelected_ = false;
    // base_ and zoom_ point at the new folder, but ShowMap only clears until the report is free.
    if (view_.Reports().InUse(report)) {
        // A job is changing the report: nothing of it is read until it is shown again.
        report_ = report;
        base_ = zoom_ = folder;
        ShowMap();
        return;
    }
    // The same report and folder keeps the zoom if it is still in the tree; a new folder, or a
    // zoom whose folder was deleted, starts again at base_.
    const bool same = report == report_ && folder == base_;
    report_ = report;
    base_ = folder;
    if (!same || !Within(zoom_, base_)) zoom_ = base_;
    ShowMap();
}

void TTreemapPanel::ForgetReport(const TFolioscope* report) {
    if (report == report_) Follow(nullptr, nullptr);
}

// Example: with node C, where C's parent is B and B's is A, and folder A, the walk checks that C
// is in B's items and B in A's, then meets A and returns true. If B was removed from A's items, it
// returns false. With a null folder, it is true only if the walk reaches the root with every link
// listed.
bool TTreemapPanel::Within(const TFoldInfo* node, const TFoldInfo* folder) const {
    if (!report_) return false;
    // Up the parents to `folder`, each still listed by its parent (a deleted folder is not).
    for (const TFoldInfo* n = node; n; n = n->FParent) {
        if (n == folder) return true;
        const TFoldList& list = n->FParent ? *n->FParent->FItems : report_->FItems;
        if (std::find(list.begin(), list.end(), n) == list.end()) return false;
    }
    return folder == nullptr;
}

void TTreemapPanel::ShowMap() {
    // Hidden panels draw nothing; showEvent calls this again.
    if (!isVisible()) return;  // laid out when shown
    if (!report_ || view_.Reports().InUse(report_)) {
        map_->Clear();
        path_->clear();
        legend_->clear();
        actions_.Update();
        return;
    }
    // With no zoom, the report's top-level items are drawn.
    const TFoldList& items = zoom_ ? *zoom_->FItems : report_->FItems;
    TTreemapRequest request = RequestFromSettings();
    // Refresh compares against this to redraw only when the size basis changed.
    shownSize_ = request.size;
    map_->ShowTree(report_, &items, std::move(request));
    path_->setText(PathText(zoom_ ? report_->FullPathOf(zoom_) : report_->FRootPath));
    actions_.Update();
}

void TTreemapPanel::Refresh() {
    // A colour setting change does not redraw here; SetColours redraws itself.
    if (RequestFromSettings().size != shownSize_) ShowMap();
}

void TTreemapPanel::ShowLegend() {
    const TTreemapLayout& layout = map_->Layout();
    // An entry never breaks inside ("Audio Files 12.3 MB"): only the space between two entries
    // may wrap the line.
    const auto unbroken = [](const QString& part) {
        return part.toHtmlEscaped().replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    };
    QString text;
    for (const TTreemapClass& c : layout.classes) {
        if (!text.isEmpty()) text += "&nbsp;&nbsp; ";
        // The colour is written as six zero-padded hex digits; 0xFF gives "0000ff".
        text +=
            QString("<span style=\"color:#%1\">&#9632;</span>&nbsp;%2&nbsp;%3")
                .arg(c.colour, 6, 16, QChar('0'))
                .arg(unbroken(QString::fromStdString(c.name)), unbroken(TreemapSizeText(c.size)));
    }
    legend_->setText(text);
    // With no classes, the tooltip is empty rather than showing a total.
    legend_->setToolTip(layout.classes.empty()
                            ? QString()
                            : QString("Total shown: %1").arg(TreemapSizeText(layout.total)));
}

void TTreemapPanel::ZoomInto(TFoldInfo* folder) {
    // A target is ignored unless it is a folder, differs from the zoom, and lies under it. With a
    // null zoom, Within requires an intact chain up to the root.
    if (!report_ || !folder || !folder->IsFolder() || folder == zoom_ || !Within(folder, zoom_))
        return;
    zoom_ = folder;
    ShowMap();
}

bool TTreemapPanel::CanZoomOut() const {
    // zoom_ != base_ keeps zooming out from going above the followed folder.
    return isVisible() && report_ && zoom_ && zoom_ != base_ && !view_.Reports().InUse(report_);
}

void TTreemapPanel::ZoomOut() {
    if (!CanZoomOut()) return;
    // At a top-level folder with a null base_, FParent is null, so the root items are drawn next.
    zoom_ = zoom_->FParent;
    ShowMap();
}

void TTreemapPanel::SetColours(int colours) {
    // The choice is stored in Options, where RequestFromSettings reads it on the next draw.
    Options().TreemapColours = colours;
    ShowMap();
}

void TTreemapPanel::SelectEntry(const TFoldInfo* entry, bool merged) {
    if (!report_ || !entry || view_.Reports().InUse(report_)) return;
    // A merged area clears the map's selection instead of marking the area.
    map_->SetSelected(merged ? nullptr : entry);
    // The folder whose list holds the entry (a merged area stands for its folder itself).
    const TFoldInfo* folder = merged ? entry : entry->FParent;
    const std::vector<TFoldInfo*>& rows = view_.ExplorerRows();
    // An entry already in the File Explorer's rows is selected there without moving the tree.
    // Anything else first shows its report and folder.
    const bool listed = !merged && std::find(rows.begin(), rows.end(), entry) != rows.end();
    if (!listed) {
        // The flag is raised around the moves that run Follow, so Follow records mapFolder_
        // instead of re-basing the map.
        selecting_ = true;
        view_.ShowReport(report_);
        if (folder) view_.SelectFolderPath(report_->GetItemPath(folder));
        selecting_ = false;
    }
    if (!merged) SelectExplorerRow(entry);
}

void TTreemapPanel::SelectExplorerRow(const TFoldInfo* entry) {
    const std::vector<TFoldInfo*>& rows = view_.ExplorerRows();
    const auto found = std::find(rows.begin(), rows.end(), entry);
    if (found == rows.end()) return;
    // The nearest QTabWidget above the explorer is switched to it, so the selected row can be
    // seen.
    for (QWidget* w = explorer_.parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(w)) {
            pages->setCurrentWidget(&explorer_);
            break;
        }
    QTreeView& list = explorer_.List();
    // The model row is the entry's position in ExplorerRows.
    const QModelIndex index = list.model()->index(static_cast<int>(found - rows.begin()), 0);
    list.selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.scrollTo(index);
    actions_.Update();
}

void TTreemapPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowMap();
}

void TTreemapPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The layout is dropped on hide; showEvent lays the map out again.
    map_->Clear();  // a hidden map keeps no layout
}

}  // namespace fscope
