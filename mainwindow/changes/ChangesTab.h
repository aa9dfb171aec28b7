#pragma once
// The Changes tab of the main window: where a report's space went since an older report of the
// same folder. It holds one comparison at a time and is shown only while it holds one. Like the
// report tabs it follows the folder tree: a folder node of the compared report shows that
// folder's changes, its report node the whole. A double-click (or View Changed Files) opens the
// File Viewer with the new, grown and removed files below the row's folder; Export as CSV
// writes every changed folder and file. The comparison is dropped when either report leaves the
// tree or is updated, since the change tree points into both. A comparison of two snapshots of
// the history store (from the History tab) stays on its folder whatever the tree selects, and
// lists no files.

#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>

#include "compare/ChangeTree.h"
#include "viewer/FileList.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace fscope {

class IMainView;
class TChangesModel;
class TFolioscope;

// Two reports compared: `newer` is a report of the folder tree, `older` the report it was
// compared with (owned here when it was loaded for the comparison). Or two snapshots of the
// history store compared at folder level: no report (both null), the tree FolderLevel().
struct TComparison {
    TFolioscope* newer = nullptr;
    const TFolioscope* older = nullptr;
    std::unique_ptr<TFolioscope> ownedOlder;
    std::string olderCaption;  // how the older report (or snapshot) is named to the user
    std::string newerCaption;  // how the newer snapshot is named (history comparisons only)
    TChangeTree tree;
    TComparison();
    ~TComparison();
};

class TChangesTab : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Changes";

    // A page of `pages` from the first comparison shown until Clear.
    TChangesTab(IMainView& view, QTabWidget& pages);
    ~TChangesTab() override;

    // Takes `comparison`, shows the tab and brings it to the front.
    void Show(std::unique_ptr<TComparison> comparison);
    // Drops the comparison and takes the tab out of the pages.
    void Clear();
    const TComparison* Comparison() const { return comparison_.get(); }

    // Shows the changes of the selected tree node, when it belongs to the compared report.
    void FollowSelection();
    // A file command or the hard-link counting choice changed `report`: a comparison of it is
    // made again, so that no row counts or lists an entry the report no longer holds.
    void ReportEdited(const TFolioscope* report);

    // Every changed file below `folder` of the change tree (new, grown, shrunk, changed in time
    // only, removed), as the CSV lists them, largest change first, for the File Viewer.
    TFileList ChangedFiles(uint32_t folder) const;
    // Opens the File Viewer with the changed files of the current row's folder.
    void ViewChangedFiles();
    // Asks for a file and writes every changed folder and file there as CSV.
    void ExportCsv();

    QTreeView& Tree() const { return *tvwChanges_; }
    TChangesModel& Model() const { return *model_; }
    QLabel& Heading() const { return *lblChanges_; }

private:
    void ReportRemoving(const TFolioscope* report);
    void JobStarted();
    bool Uses(const TFolioscope* report) const;
    void IndexFolders();
    void ShowStoredComparison();
    void UpdateButtons();

    IMainView& view_;
    QTabWidget& pages_;
    std::unique_ptr<TComparison> comparison_;
    // The change tree's folders by their node in the newer report (the root under null).
    std::unordered_map<const TFoldInfo*, uint32_t> byNode_;
    TChangesModel* model_;
    QLabel* lblChanges_;
    QTreeView* tvwChanges_;
    QPushButton* btnFiles_;
    QPushButton* btnExport_;
    QPushButton* btnClose_;
};

}  // namespace fscope
