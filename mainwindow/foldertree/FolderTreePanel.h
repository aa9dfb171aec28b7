#pragma once
// pnlFolderTree: the tree panel at the left of the main window. Its small toolbar (sort and
// prefix commands), the folder tree tvwFolders over the lazy TFolderTreeModel with its context
// menu popTree, and the All Drives Summary with its context menu popDrives. While `locked` (a scan,
// custom scan or load runs) neither the user nor the program changes the tree's selection.

#include <QModelIndex>
#include <QWidget>
#include <functional>
#include <string>

class QMenu;
class QTabWidget;
class QToolBar;

namespace fscope {

class TActionTable;
class TDrivesSummary;
class TFoldInfo;
class TFolderTreeModel;
class TFolderTreeView;
class TFolioscope;

class TFolderTreePanel : public QWidget {
    Q_OBJECT
public:
    TFolderTreePanel(TFolderTreeModel& model, TActionTable& actions, std::function<bool()> locked,
                     QWidget* parent);

    TFolderTreeModel& Model() const { return model_; }
    TFolderTreeView& Tree() const { return *tvwFolders_; }
    TDrivesSummary& Drives() const { return *lvwDrives_; }

    // The selected node (at most one); invalid when none.
    QModelIndex SelectedNode() const;

    // Appends a report node, expands it and selects it.
    void AddReport(TFolioscope* report, const std::string& path, bool loaded);
    // Removes a report's node (and with it the selection when it was inside).
    void RemoveReport(const TFolioscope* report);
    // Selects a report's node; false when it has none.
    bool SelectReport(const TFolioscope* report);
    // Selects the node of `folder`, a folder item directly below the selected node. False when
    // locked or when there is no such node.
    bool SelectChildFolder(const TFoldInfo* folder);
    // The folder node whose NodePath is `path`: the selected node or one below it, by whole
    // folder names and expanded on the way; invalid when none (or while locked).
    QModelIndex FindFolderPath(const std::string& path);
    // Selects a node FindFolderPath found. False while locked.
    bool SelectFound(const QModelIndex& node);
    // One Level Up on a folder node: collapses it and everything below, then selects and focuses
    // its parent. False when nothing is selected; nothing happens while locked.
    bool OneLevelUp();
    // Checks the toolbar's sort and prefix buttons of the settings in force.
    void ShowTreeSettings(int treeFilter, int treeSort);

    // Never narrower than the small toolbar with all its buttons, whatever font and skin are in
    // force (the splitter keeps the panel at least this wide).
    QSize minimumSizeHint() const override;

signals:
    // The selected node changed (by the user or the program).
    void selectionChanged();

private:
    void Select(const QModelIndex& node);
    void ShowContextMenu(const QPoint& position);
    void ShowDrivesMenu(const QPoint& position);
    void Expanded(const QModelIndex& index);

    TFolderTreeModel& model_;
    TActionTable& actions_;
    std::function<bool()> locked_;
    QToolBar* pnlSmallTB_;
    TFolderTreeView* tvwFolders_;
    QTabWidget* pcSummary_;
    TDrivesSummary* lvwDrives_;
    QMenu* popTree_;
    QMenu* popDrives_;
};

}  // namespace fscope
