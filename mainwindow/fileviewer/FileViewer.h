#pragma once
// TfrmView: the File Viewer, a modal window built once and shown for every file list. It shows
// the list over a virtual model, sorts it by a column click, narrows it with the filter panel,
// exports it and copies its paths, and offers the file commands on its selection through its own
// command table. The rows are nodes of one report: the owner clears the viewer (ClearReport)
// before that report goes.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/FileList.h"

class QLabel;
class QMenu;
class QToolBar;
class QTreeView;

namespace fscope {

class IMainView;
class TFolioscope;
class TActionTable;
class TViewerFileCommands;
class TViewerExportPanel;
class TViewerFilterPanel;
class TViewerModel;

class TfrmView : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption =
        "File Viewer and Explorer - Search and Filter within this file list";

    // `main` gives the path box text (exports, the path chooser); `usersGuide` opens the guide.
    TfrmView(IMainView& main, std::function<void()> usersGuide);
    ~TfrmView() override;

    // Shows `list` (nodes of `report`) modally; returns when the viewer is closed.
    void ShowList(const TFolioscope* report, TFileList list);
    // Lets go of the rows when they are nodes of `report`.
    void ClearReport(const TFolioscope* report);

    // The selected entries, in row order (what the file commands act on).
    std::vector<TFoldInfo*> SelectedEntries() const;
    const TFolioscope* Report() const;
    // Takes entries that left the snapshot (deleted, moved) out of both lists; a Top Files cut
    // keeps its size. Then the totals are counted again.
    void DropEntries(const std::vector<TFoldInfo*>& gone);

    TActionTable& Actions() const { return *actions_; }
    TViewerModel& Model() const { return *model_; }

    // The commands of the toolbar, the popup menu and the shortcuts.
    void OpenSelected();
    void SelectAll(bool select);
    void CopySelectedPaths();
    void Export();
    void SetSizeUnit(const std::string& unit);
    void ApplyFilter();
    void RemoveFilter();
    void ChooseTypes();
    void ChoosePath();

protected:
    void done(int result) override;

private:
    void AddCommands();
    void BuildToolBar();
    void BuildPopupMenu();
    void SortByColumn(int column);
    void UpdateTotals();
    void LoadViewColumns();
    void SaveViewColumns();
    // The shown rows as the exports and the path copy read them.
    struct TListView;
    TListView ListView() const;

    IMainView& main_;
    std::function<void()> usersGuide_;
    std::unique_ptr<TViewerFileCommands> fileCommands_;
    std::unique_ptr<TActionTable> actions_;
    TViewerModel* model_ = nullptr;
    QToolBar* pnlViewer_ = nullptr;
    QLabel* pnlTitle_ = nullptr;
    TViewerFilterPanel* pnlFilter_ = nullptr;
    QTreeView* lvwFolders_ = nullptr;
    QMenu* popView_ = nullptr;
    TViewerExportPanel* pnlSave_ = nullptr;
    QLabel* totals_[3] = {};
    QLabel* groupTotals_ = nullptr;  // the groups of a grouped list; hidden otherwise
    int groupOrder_ = 0;             // the group column's sort order (not a stored setting)
};

}  // namespace fscope
