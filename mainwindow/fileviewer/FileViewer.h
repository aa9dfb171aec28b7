#pragma once
// TfrmView: the File Viewer, a modal window built once and shown for every file list. It shows
// the list over a virtual model, sorts it by a column click, narrows it with the filter panel,
// exports it and copies its paths, and offers the file commands on its selection through its own
// command table. The rows are nodes of one report: the owner clears the viewer (ClearReport)
// before that report goes.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/fileviewer/ViewerFileCommands.h"
#include "viewer/FileList.h"

class QLabel;
class QMenu;
class QToolBar;
class QTreeView;

namespace fscope {

class IViewerHost;
class TFolioscope;
class TActionTable;
class TViewerExportPanel;
class TViewerFilterPanel;
class TViewerModel;

class TfrmView : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption =
        "File Viewer and Explorer - Search and Filter within this file list";

    // `host` gives the path box text (exports, the path chooser) and the report the file
    // commands may change; `usersGuide` opens the guide.
    TfrmView(IViewerHost& host, std::function<void()> usersGuide);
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
    // The viewer's report when its host lets it be changed, with the selected entries; nullopt
    // (after the message for no selection) otherwise, or when a selected file is gone.
    std::optional<TViewerSelection> TakeSelection();
    // The command table's actions of the file commands on the selection: `use` leaves the
    // snapshot as it is, `edit` says whether it changed it.
    std::function<void()> OnSelection(void (TViewerFileCommands::*use)(const TViewerSelection&));
    std::function<void()> EditSelection(bool (TViewerFileCommands::*edit)(const TViewerSelection&));
    // After a command changed the snapshot: the entries no longer in it leave the lists, and the
    // host shows the report again.
    void ShowChanges(const TViewerSelection& selection);
    void SaveViewColumns();
    // The shown rows as the exports and the path copy read them.
    struct TListView;
    TListView ListView() const;

    IViewerHost& host_;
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
