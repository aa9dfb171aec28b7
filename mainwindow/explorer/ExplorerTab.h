#pragma once
// tsDetails, the File Explorer tab: the view radio buttons and the list lvwFolders of the shown
// folder's entries over TExplorerModel, with its context menu popListView. The selection is a
// set of entries: it follows them through every re-sort and refill. Enter opens the current
// entry as a double-click does.

#include <QWidget>
#include <functional>
#include <vector>

#include "engine/Folioscope.h"

class QMenu;
class QRadioButton;
class QTreeView;

namespace fscope {

class TActionTable;
class TExplorerModel;

class TExplorerTab : public QWidget {
    Q_OBJECT
public:
    // `sortLocked`: column clicks are ignored (a scan or an update runs). `updating`: the
    // "Both Files and Folders" and "Files only" buttons do nothing (an update runs).
    TExplorerTab(TExplorerModel& model, TActionTable& actions, std::function<bool()> sortLocked,
                 std::function<bool()> updating, QWidget* parent);

    TExplorerModel& Model() const { return model_; }
    QTreeView& List() const { return *lvwFolders_; }
    QRadioButton& AllFilesButton() const { return *rbAllFiles_; }

    // Shows the entries of `items` (a folder's list in `report`) that the radio buttons ask
    // for, sorted by LVSort1; the entries selected before stay selected when shown again.
    void Show(const TFolioscope* report, const TFoldList& items);
    void Clear();
    // The selected entries in row order.
    std::vector<TFoldInfo*> SelectedItems() const;
    // The entry Open acts on: the current row when it is selected, else the first selected.
    TFoldInfo* OpenTarget() const;

    void LoadColumns();
    void SaveColumns();

signals:
    void openRequested();  // double-click or Enter on a row
    void viewChanged();    // a radio button asks for the folder to be shown again

private:
    void ColumnClicked(int column);
    void ShowContextMenu(const QPoint& position);
    void ShowSortIndicator();

    TExplorerModel& model_;
    TActionTable& actions_;
    std::function<bool()> sortLocked_;
    std::function<bool()> updating_;
    QRadioButton* rbAllFiles_;
    QRadioButton* rbFilesOnly_;
    QRadioButton* rbFoldersOnly_;
    QTreeView* lvwFolders_;
    QMenu* popListView_;
};

}  // namespace fscope
