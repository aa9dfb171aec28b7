// Compare Analysis with saved file in the window: a fixture tree scanned, changed (files grown,
// shrunk, added and removed, a folder removed and one added, a file replaced by a folder) and
// scanned again; the comparison with the first report (from the tree and from its archive),
// the Changes tab's rows, how it follows the folder tree, the File Viewer list of a row with its
// removed files, the CSV export, and the refusals.

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "WindowFixture.h"
#include "compare/ChangeText.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "mainwindow/changes/ChangesModel.h"
#include "mainwindow/changes/ChangesTab.h"
#include "mainwindow/commands/CompareCommands.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/fileviewer/ViewerModel.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "uikit/ActionTable.h"
#include "viewer/ViewerRows.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

namespace fs = std::filesystem;

// What the File Viewer showed: each row's name, path, and whether it is a removed file; and
// whether the file commands were offered on a removed and on a present row.
struct TViewerSeen {
    std::string title;
    std::vector<std::tuple<std::string, std::string, bool>> rows;
    bool deleteOnRemoved = true;
    bool deleteOnPresent = false;
    bool openOnRemoved = true;
};

class CompareWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        fixture_.File("same/s.txt", 5);  // a folder that does not change
        window_ = ScannedWindow();
        ASSERT_NE(window_, nullptr);
        archive_ = archives_.Path("before.mxf");
        SaveReportArchive(*window_->ReportList()[0], archive_);
        ChangeFixture();
        window_->ScanCommands().ScanPath(fixture_.Root());
        WaitForScan(*window_);
        ASSERT_EQ(window_->ReportList().size(), 2u);
        older_ = window_->ReportList()[0].get();
        newer_ = window_->ReportList()[1].get();
        ASSERT_EQ(window_->SelectedReport(), newer_);
        modals_.Script("frmView",
                       [this](QDialog& dialog) { SeeViewer(static_cast<TfrmView&>(dialog)); });
    }

    void ChangeFixture() {
        fs::resize_file(fixture_.Path("Alpha/a1.txt"), 4000);  // grown
        fs::resize_file(fixture_.Path("Alpha/a2.txt"), 10);    // shrunk
        fs::remove(fixture_.Path("Alpha/a3.log"));
        fixture_.File("Alpha/new.dat", 3000);
        fs::remove(fixture_.Path("top.txt"));  // the file becomes a folder
        fixture_.File("top.txt/inside.txt", 100);
        fs::remove_all(fixture_.Path("beta/inner"));
        fixture_.File("gamma/g.bin", 7000);
    }

    // Compare Analysis, answering the picker with its row `row` (0: a saved file).
    void Compare(int row) {
        modals_.Script("frmCompareWith", [row](QDialog& dialog) {
            dialog.findChild<QListWidget*>("lvwCompareWith")->setCurrentRow(row);
            dialog.accept();
        });
        Trigger(*window_, "actCompare");
        WaitForScan(*window_);
        QCoreApplication::processEvents();
    }

    void SeeViewer(TfrmView& viewer) {
        TViewerSeen seen;
        const TViewerModel& model = viewer.Model();
        seen.title = model.Rows().Title();
        auto* list = viewer.findChild<QTreeView*>("lvwFolders");
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool removed = model.Rows().IsRemoved(model.Rows().Row(static_cast<size_t>(row)));
            seen.rows.emplace_back(model.index(row, 0).data().toString().toStdString(),
                                   model.index(row, 1).data().toString().toStdString(), removed);
            list->selectionModel()->select(
                model.index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            viewer.Actions().Update();
            const bool offered = viewer.Actions().Action("actDelBin")->isEnabled();
            if (removed) {
                seen.deleteOnRemoved = offered;
                seen.openOnRemoved = viewer.Actions().Action("actOpen")->isEnabled();
            } else {
                seen.deleteOnPresent = offered;
            }
        }
        viewers_.push_back(seen);
    }

    TChangesTab& Tab() const { return window_->ChangesTab(); }
    TChangesModel& Model() const { return Tab().Model(); }
    QString Cell(const QModelIndex& row, TChangesColumn column) const {
        return Model().index(row.row(), static_cast<int>(column), row.parent()).data().toString();
    }
    // The rows below `parent`, by their Folder text.
    std::vector<std::string> Children(const QModelIndex& parent) const {
        std::vector<std::string> names;
        for (int row = 0; row < Model().rowCount(parent); ++row)
            names.push_back(Model().index(row, 0, parent).data().toString().toStdString());
        return names;
    }
    QModelIndex Child(const QModelIndex& parent, const std::string& name) const {
        for (int row = 0; row < Model().rowCount(parent); ++row)
            if (Model().index(row, 0, parent).data().toString().toStdString() == name)
                return Model().index(row, 0, parent);
        return {};
    }
    QModelIndex TreeNode(TFolioscope* report, const std::string& folder = {}) const {
        TFolderTreeModel& tree = window_->TreeModel();
        const QModelIndex root = tree.RootIndex();
        for (int row = 0; row < tree.rowCount(root); ++row) {
            const QModelIndex node = tree.index(row, 0, root);
            if (tree.ReportOf(node) != report) continue;
            if (folder.empty()) return node;
            for (int sub = 0; sub < tree.rowCount(node); ++sub) {
                const QModelIndex child = tree.index(sub, 0, node);
                if (tree.FolderOf(child)->FName.view() == folder) return child;
            }
        }
        return {};
    }
    void Select(const QModelIndex& node) {
        window_->findChild<QTreeView*>("tvwFolders")->setCurrentIndex(node);
        QCoreApplication::processEvents();
    }

    TempTree archives_;
    std::string archive_;
    std::unique_ptr<TfrmMain> window_;
    TFolioscope* older_ = nullptr;
    TFolioscope* newer_ = nullptr;
    std::vector<TViewerSeen> viewers_;
};

TEST_F(CompareWindowTest, ChangesTabShowsTheFoldersThatChangedLargestChangeFirst) {
    const int pages = window_->Pages().count();
    Compare(1);  // the first report of the tree
    ASSERT_NE(Tab().Comparison(), nullptr);
    EXPECT_EQ(Tab().Comparison()->older, older_);
    EXPECT_EQ(window_->Pages().count(), pages + 1);
    EXPECT_EQ(window_->Pages().currentWidget(), &Tab());
    QAbstractItemModelTester tester(&Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    const QModelIndex top = Model().TopIndex();
    ASSERT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(top.data().toString().toStdString(), fixture_.Root());
    // Then and now are the two scans' totals; "same" did not change and is not listed.
    const double then = 3000 + 2 * 1024 * 1024 + 10 + 500 + 5;
    const double now = 4000 + 10 + 3000 + 2 * 1024 * 1024 + 100 + 7000 + 5;
    const TFolderChange& root = Model().Tree()->Folders()[Model().FolderOf(top)];
    EXPECT_EQ(root.then.size, then);
    EXPECT_EQ(root.now.size, now);
    EXPECT_EQ(Children(top), (std::vector<std::string>{"gamma", "Alpha", "top.txt", "beta"}));

    struct TRow {
        const char* folder;
        const char* change;
        const char* percent;
        const char* added;
        const char* removed;
    };
    const TRow rows[] = {
        {"gamma", "+6.84 KB", "new", "1", "0"},
        {"Alpha", "+3.92 KB", "+133.7 %", "1", "1"},
        {"top.txt", "+100 bytes", "new", "1", "0"},
        {"beta", "-10 bytes", "0.0 %", "0", "1 (+1 folder)"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.folder);
        const QModelIndex index = Child(top, row.folder);
        EXPECT_EQ(Cell(index, TChangesColumn::Change), row.change);
        EXPECT_EQ(Cell(index, TChangesColumn::ChangePercent), row.percent);
        EXPECT_EQ(Cell(index, TChangesColumn::New), row.added);
        EXPECT_EQ(Cell(index, TChangesColumn::Removed), row.removed);
    }
    EXPECT_EQ(Cell(top, TChangesColumn::New), "3 (+2 folders)");
    EXPECT_EQ(Cell(top, TChangesColumn::Removed), "3 (+1 folder)");
    // The removed folder is a row of beta.
    EXPECT_EQ(Children(Child(top, "beta")), std::vector<std::string>{"inner"});
    // A bar is the row's share of what the root's entries grew (gamma, Alpha and the folder
    // top.txt: 11110 bytes), or of what they lost (beta and the file top.txt: 510 bytes), not
    // of the root's net change.
    const std::pair<const char*, double> shares[] = {{"gamma", 7000 / 11110.0},
                                                     {"Alpha", 4010 / 11110.0},
                                                     {"top.txt", 100 / 11110.0},
                                                     {"beta", 10 / 510.0}};
    for (const auto& [folder, share] : shares)
        EXPECT_DOUBLE_EQ(Model().ChangeShare(Model().FolderOf(Child(top, folder))), share * 100)
            << folder;
    EXPECT_EQ(Model().ChangeShare(Model().FolderOf(top)), 100);
    EXPECT_FALSE(Tab().Heading().text().isEmpty());
    EXPECT_FALSE(Tab().Tree().accessibleName().isEmpty());
}

TEST_F(CompareWindowTest, ASavedFileGivesTheSameChangesAndABadOneIsRefusedWithTheReason) {
    prompt_.textAnswers = {archive_};
    Compare(0);
    ASSERT_NE(Tab().Comparison(), nullptr);
    EXPECT_EQ(Tab().Comparison()->olderCaption, "before.mxf");
    EXPECT_NE(Tab().Comparison()->ownedOlder, nullptr);
    EXPECT_EQ(window_->ReportList().size(), 2u);  // the loaded report is not added to the tree
    const QModelIndex top = Model().TopIndex();
    EXPECT_EQ(Children(top), (std::vector<std::string>{"gamma", "Alpha", "top.txt", "beta"}));
    EXPECT_EQ(Cell(top, TChangesColumn::Change), "+10.35 KB");

    // An archive of another folder, a custom report, and a file that is no archive.
    TFolioscope alpha;
    alpha.Scan(fixture_.Path("Alpha/"));
    const std::string other = archives_.Path("alpha.mxf");
    SaveReportArchive(alpha, other);
    std::ofstream(archives_.Path("broken.mxf")) << "not an archive";
    // A custom report records only some files: it is not compared with a normal one.
    TFolioscope custom;
    custom.Scan(fixture_.Root());
    custom.CustScan = true;
    SaveReportArchive(custom, archives_.Path("custom.mxf"));
    const std::pair<std::string, std::string> refusals[] = {
        {other, "Only reports of the same folder can be compared"},
        {archives_.Path("custom.mxf"), "The reports cannot be compared: A custom report"},
        {archives_.Path("broken.mxf"), "cannot be loaded"},
    };
    for (const auto& [file, reason] : refusals) {
        SCOPED_TRACE(file);
        prompt_.calls.clear();
        prompt_.textAnswers = {file};
        Compare(0);
        ASSERT_FALSE(prompt_.Messages().empty());
        EXPECT_NE(prompt_.Messages().back().find(reason), std::string::npos)
            << prompt_.Messages().back();
        EXPECT_EQ(Tab().Comparison()->olderCaption, "before.mxf");  // the shown one stays
    }
}

TEST_F(CompareWindowTest, TheTabFollowsTheFolderTree) {
    Compare(1);
    Select(TreeNode(newer_, "Alpha"));
    EXPECT_EQ(Model().TopIndex().data().toString().toStdString(), fixture_.Root() + "Alpha/");
    EXPECT_TRUE(Children(Model().TopIndex()).empty());
    Select(TreeNode(newer_, "same"));
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_TRUE(Tab().Heading().text().startsWith("Nothing changed"));
    Select(TreeNode(older_));
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_TRUE(Tab().Heading().text().contains("select that report"));
    Select(TreeNode(newer_));
    EXPECT_EQ(Model().TopIndex().data().toString().toStdString(), fixture_.Root());
}

TEST_F(CompareWindowTest, ARowListsEveryChangedFileAndNoFileCommandActsOnRemovedOnes) {
    Compare(1);
    QTreeView& tree = Tab().Tree();
    const QModelIndex top = Model().TopIndex();
    ASSERT_TRUE(tree.isVisible());
    ASSERT_FALSE(tree.visualRect(Child(top, "Alpha")).isEmpty());
    // A double-click as the window system sends it: a click, then the second press.
    const QPoint alphaRow = tree.visualRect(Child(top, "Alpha")).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, alphaRow);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, alphaRow);
    ASSERT_EQ(viewers_.size(), 1u);
    const std::string alpha = fixture_.Root() + "Alpha/";
    using TRows = std::set<std::tuple<std::string, std::string, bool>>;
    EXPECT_EQ(TRows(viewers_[0].rows.begin(), viewers_[0].rows.end()),
              (TRows{{"new.dat", alpha, false},
                     {"a1.txt", alpha, false},
                     {"a2.txt", alpha, false},
                     {"a3.log", alpha, true}}));
    EXPECT_EQ(std::get<0>(viewers_[0].rows.back()), "a2.txt");  // the smallest change last
    EXPECT_FALSE(viewers_[0].deleteOnRemoved);
    EXPECT_FALSE(viewers_[0].openOnRemoved);
    EXPECT_TRUE(viewers_[0].deleteOnPresent);

    // The whole report: every changed file below it, as many as its summary counts.
    tree.setCurrentIndex(top);
    Tab().findChild<QPushButton*>("btnChangesFiles")->click();
    ASSERT_EQ(viewers_.size(), 2u);
    std::set<std::string> names, removed;
    for (const auto& [name, path, gone] : viewers_[1].rows) {
        names.insert(path + name);
        if (gone) removed.insert(path + name);
    }
    const std::string r = fixture_.Root();
    EXPECT_EQ(names,
              (std::set<std::string>{r + "Alpha/new.dat", r + "Alpha/a1.txt", r + "Alpha/a2.txt",
                                     r + "Alpha/a3.log", r + "top.txt", r + "top.txt/inside.txt",
                                     r + "beta/inner/deep.txt", r + "gamma/g.bin"}));
    EXPECT_EQ(removed, (std::set<std::string>{r + "Alpha/a3.log", r + "top.txt",
                                              r + "beta/inner/deep.txt"}));
    EXPECT_NE(viewers_[1].title.find("3 new, 2 changed, 3 removed"), std::string::npos)
        << viewers_[1].title;
    EXPECT_TRUE(Tab().Heading().text().endsWith("3 new, 3 removed and 2 changed files."))
        << Tab().Heading().text().toStdString();

    // A file a file command took out of the report since is not listed again.
    TFoldInfo* gamma = nullptr;
    for (TFoldInfo* node : newer_->FItems)
        if (node->FName.view() == "gamma") gamma = node;
    ASSERT_NE(gamma, nullptr);
    newer_->Unlink((*gamma->FItems)[0]);
    Tab().findChild<QPushButton*>("btnChangesFiles")->click();
    ASSERT_EQ(viewers_.size(), 3u);
    EXPECT_EQ(viewers_[2].rows.size(), viewers_[1].rows.size() - 1);
    for (const auto& row : viewers_[2].rows) EXPECT_NE(std::get<0>(row), "g.bin");
}

TEST_F(CompareWindowTest, AFileCommandOnTheComparedReportChangesTheFiguresAtOnce) {
    Compare(1);
    Select(TreeNode(newer_));
    window_->Pages().setCurrentIndex(0);  // the File Explorer, where the files are selected
    auto* list = window_->findChild<QTreeView*>("lvwFolders");
    const auto& rows = window_->ExplorerRows();
    for (size_t n = 0; n < rows.size(); ++n)
        if (rows[n]->FName.view() == "gamma")
            list->selectionModel()->select(
                list->model()->index(static_cast<int>(n), 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(window_->SelectedExplorerItems().size(), 1u);
    prompt_.yesNoAnswers = {TAnswer::Yes};
    Trigger(*window_, "actDelBin");  // into the test home's trash
    for (TFoldInfo* node : window_->ExplorerRows()) EXPECT_NE(node->FName.view(), "gamma");

    // The new folder and its file are no longer counted or listed.
    const QModelIndex top = Model().TopIndex();
    EXPECT_EQ(Children(top), (std::vector<std::string>{"Alpha", "top.txt", "beta"}));
    EXPECT_EQ(Cell(top, TChangesColumn::New), "2 (+1 folder)");
    const TFolderChange& root = Model().Tree()->Folders()[Model().FolderOf(top)];
    EXPECT_EQ(root.now.size, 4000 + 10 + 3000 + 2 * 1024 * 1024 + 100 + 5);
    EXPECT_NE(Tab().Heading().text().indexOf("2 new"), -1) << Tab().Heading().text().toStdString();
}

TEST_F(CompareWindowTest, ExportWritesTheChangesAsCsvOrSaysWhyNot) {
    Compare(1);
    std::string expected;
    WriteChangeCsv(Tab().Comparison()->tree, [&](std::string_view piece) { expected += piece; });
    const std::string csv = archives_.Path("changes.csv");
    prompt_.textAnswers = {csv};
    Tab().findChild<QPushButton*>("btnChangesExport")->click();
    std::ifstream in(csv, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(archives_.Root()), fs::directory_iterator()),
              2);  // the archive and the CSV: no temporary file left

    // Export Disk Report to File on the Changes tab exports the comparison too.
    prompt_.calls.clear();
    prompt_.textAnswers = {archives_.Path("no-such-folder/changes.csv")};
    Trigger(*window_, "actExportToFile");
    ASSERT_EQ(prompt_.Messages().size(), 1u);
    EXPECT_EQ(prompt_.calls.back().icon, TMsgIcon::Error);
}

TEST_F(CompareWindowTest, TheComparisonEndsWhenAReportLeavesTheTreeOrIsUpdated) {
    const int pages = window_->Pages().count();
    Compare(1);
    // Search and Update rewrites the compared report.
    Select(TreeNode(newer_));
    prompt_.yesNoAnswers.assign(2, TAnswer::Yes);
    Trigger(*window_, "actRescan");
    WaitForScan(*window_);
    EXPECT_EQ(Tab().Comparison(), nullptr);
    EXPECT_EQ(window_->Pages().count(), pages);

    Compare(1);
    ASSERT_NE(Tab().Comparison(), nullptr);
    Select(TreeNode(older_));
    Trigger(*window_, "actRemTree");
    EXPECT_EQ(Tab().Comparison(), nullptr);
    EXPECT_EQ(window_->Pages().count(), pages);
}

// A scan, a custom search and a loaded snapshot of one folder: each node says what it is (a
// snapshot when it was taken), and the picker offers only the reports the selected one can be
// compared with. An updated snapshot holds what the disk holds now: a scan again.
TEST_F(CompareWindowTest, NodesAndThePickerTellScansSearchesAndSnapshotsApart) {
    const std::string root = fixture_.Root();
    window_->DiskReportCommands().LoadSavedReport(archive_);
    WaitForScan(*window_);
    auto custom = std::make_unique<TFolioscope>();
    custom->CustomScan(root);
    custom->CustScan = true;
    window_->AddReportNode(std::move(custom), root, false);
    ASSERT_EQ(window_->ReportList().size(), 4u);
    TFolioscope* loaded = window_->ReportList()[2].get();

    const std::string taken = QFileInfo(QString::fromStdString(archive_))
                                  .lastModified()
                                  .toString("yyyy-MM-dd HH:mm")
                                  .toStdString();
    const std::string nodes[] = {root, root, "snapshot of " + root + " taken " + taken,
                                 "custom search of " + root};
    for (size_t n = 0; n < std::size(nodes); ++n)
        EXPECT_EQ(TreeNode(window_->ReportList()[n].get()).data().toString().toStdString(),
                  nodes[n]);

    Select(TreeNode(newer_));
    QStringList offered;
    modals_.Script("frmCompareWith", [&offered](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("lvwCompareWith");
        for (int row = 0; row < list->count(); ++row) offered << list->item(row)->text();
        dialog.reject();
    });
    Trigger(*window_, "actCompare");
    EXPECT_EQ(offered,
              (QStringList{"A saved disk report file (.mxf)...",
                           QString::fromStdString("The report in the folder tree: scan of " + root),
                           QString::fromStdString("The report in the folder tree: " + nodes[2])}));

    Select(TreeNode(loaded));
    prompt_.yesNoAnswers.assign(2, TAnswer::Yes);
    Trigger(*window_, "actRescan");
    WaitForScan(*window_);
    EXPECT_EQ(TreeNode(window_->ReportList().back().get()).data().toString().toStdString(), root);
}

}  // namespace
}  // namespace fscope::test
