#pragma once
// The treemap panel of the main window: the map of the folder selected in the tree (or of a
// folder the user zoomed into), a small toolbar with Zoom Out and the folder shown, and the
// legend of the colours with their totals. Follows the tree's selection as the report tabs do;
// a click selects the entry's row in the File Explorer (and its folder in the tree), a
// double-click zooms into the folder under the mouse, and the context menu offers the File
// Explorer's file commands on that entry. While hidden it lays out nothing.

#include <QWidget>

#include "treemap/TreemapLayout.h"

class QLabel;
class QMenu;

namespace fscope {

class IMainView;
class TActionTable;
class TExplorerTab;
class TFolioscope;
class TFoldInfo;
class TTreemapView;

class TTreemapPanel : public QWidget {
    Q_OBJECT
public:
    TTreemapPanel(IMainView& view, TActionTable& actions, TExplorerTab& explorer,
                  QWidget* parent = nullptr);

    // RefreshView: the window shows `folder` of `report` (null folder: the report's top level;
    // null report: nothing). A selection the map made itself keeps the folder it shows.
    void Follow(TFolioscope* report, TFoldInfo* folder);
    // A report leaves the tree: nothing may point into it any more.
    void ForgetReport(const TFolioscope* report);

    // The folder the map shows (null: the report's top level).
    TFoldInfo* ZoomFolder() const { return zoom_; }
    // Shows `folder`, which lies within the followed folder.
    void ZoomInto(TFoldInfo* folder);
    bool CanZoomOut() const;
    void ZoomOut();
    // The colours by custom type (0) or by extension (1), stored as TreemapColours.
    void SetColours(int colours);
    // Lays the map out again when the kind of size in force (size or size on disk) changed.
    void Refresh();

    TTreemapView& View() const { return *map_; }
    QLabel& Legend() const { return *legend_; }
    QMenu& ContextMenu() const { return *menu_; }

    // Selects `entry` as a click on its rectangle does.
    void SelectEntry(const TFoldInfo* entry, bool merged);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowMap();
    void ShowLegend();
    bool Within(const TFoldInfo* node, const TFoldInfo* folder) const;
    void SelectExplorerRow(const TFoldInfo* entry);

    IMainView& view_;
    TActionTable& actions_;
    TExplorerTab& explorer_;
    TTreemapView* map_ = nullptr;
    QLabel* path_ = nullptr;
    QLabel* legend_ = nullptr;
    QMenu* menu_ = nullptr;
    TFolioscope* report_ = nullptr;
    TFoldInfo* base_ = nullptr;  // the folder the tree selected (null: the report's top level)
    TFoldInfo* zoom_ = nullptr;  // the folder the map shows, base_ or one within it
    bool selecting_ = false;     // the map itself is changing the tree's selection
    // The folder the map's own click selected in the tree: while the tree stays there, the map
    // keeps showing what it showed when the click was made.
    bool mapSelected_ = false;
    const TFoldInfo* mapFolder_ = nullptr;
    TTreemapSize shownSize_ = TTreemapSize::Size;
};

}  // namespace fscope
