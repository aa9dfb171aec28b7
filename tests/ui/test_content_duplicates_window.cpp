// Same Content in the window: the search runs on the worker under the progress window, then the
// File Viewer shows the groups (group column first, rows of a group together, the biggest win
// first) with the status line, which follows a delete made in the viewer; a search that finds
// nothing says so, with the files it skipped.

#include <sys/stat.h>
#include <unistd.h>

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <fstream>

#include "WindowFixture.h"
#include "common/SizeFormat.h"
#include "mainwindow/commands/ListCommands.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/fileviewer/ViewerModel.h"
#include "mainwindow/windows/ProgressWindow.h"
#include "uikit/ActionTable.h"

namespace fscope::test {
namespace {

class ContentDuplicatesWindowTest : public MainWindowTest {
protected:
    // Fires Same Content and runs `inside` while the viewer shows the result.
    void Search(TfrmMain& window, const std::function<void(TfrmView&)>& inside) {
        bool shown = false;
        modals_.Script("frmView", [&](QDialog& dialog) {
            shown = true;
            inside(static_cast<TfrmView&>(dialog));
        });
        Trigger(window, "actSameContent");
        ASSERT_TRUE(window.ScanRunning());
        // The progress window with Stop, while the report is read.
        auto* progress = window.findChild<TfrmProg*>();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->findChild<QLabel*>("Label1")->text(), TListCommands::kContentHeadline);
        WaitForScan(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 3000)) << "the search never ended";
    }

    static std::vector<QString> Column(TfrmView& viewer, int column) {
        std::vector<QString> texts;
        const QAbstractItemModel& model = viewer.Model();
        for (int row = 0; row < model.rowCount(); ++row)
            texts.push_back(model.index(row, column).data().toString());
        return texts;
    }
    static QString Status(TfrmView& viewer) {
        return viewer.findChild<QLabel*>("sbrSearch3")->text();
    }
    static QString Wasted(double bytes) {
        return QString::fromStdString(FormatSize(Options().SBSizeType, "########0", "2", bytes));
    }

    TTempHome home_;  // deleting moves files into a trash inside it
};

TEST_F(ContentDuplicatesWindowTest, GroupsShownWithTheSpaceToWinAndFollowADelete) {
    // Beside Alpha's three equal files: a second name of one of them, and a copy of top.txt.
    fixture_.File("beta/top-copy.txt", 500);
    fixture_.File("Alpha/a1.txt", 1000);
    ASSERT_EQ(
        ::link(fixture_.Path("Alpha/a1.txt").c_str(), fixture_.Path("beta/a1-link.txt").c_str()),
        0);
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    Search(*window, [&](TfrmView& viewer) {
        EXPECT_EQ(viewer.findChild<QLabel*>("pnlTitle")->text(), "Duplicate Files (same content)");
        auto* list = viewer.findChild<QTreeView*>("lvwFolders");
        ASSERT_EQ(viewer.Model().columnCount(), 11);
        EXPECT_EQ(list->header()->logicalIndex(0), kViewerGroupColumn);
        EXPECT_EQ(viewer.Model().headerData(kViewerGroupColumn, Qt::Horizontal, Qt::DisplayRole),
                  "Group");
        // Three copies of 1000 bytes (one of them under two names) win more than two of 500.
        EXPECT_EQ(Column(viewer, kViewerGroupColumn),
                  (std::vector<QString>{"1", "1", "1", "1", "2", "2"}));
        EXPECT_EQ(Column(viewer, 0),
                  (std::vector<QString>{"a1.txt", "a2.txt", "a3.log", "a1-link.txt", "top-copy.txt",
                                        "top.txt"}));
        EXPECT_EQ(Status(viewer), "2 groups, 6 files, " + Wasted(2500) + " wasted");
        // Every other group shaded.
        EXPECT_FALSE(viewer.Model().index(0, 0).data(Qt::BackgroundRole).isValid());
        EXPECT_TRUE(viewer.Model().index(4, 0).data(Qt::BackgroundRole).isValid());
        // Deleting top.txt leaves its copy alone: that group no longer counts.
        list->selectionModel()->select(
            viewer.Model().index(5, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        prompt_.yesNoAnswers = {TAnswer::Yes};
        viewer.Actions().Action("actDelBin")->trigger();
        EXPECT_EQ(viewer.Model().rowCount(), 5);
        EXPECT_EQ(Status(viewer), "1 group, 4 files, " + Wasted(2000) + " wasted");
        // The group column sorts by group, the rows of a group keeping their order.
        emit list->header()->sectionClicked(kViewerGroupColumn);
        EXPECT_EQ(Column(viewer, 0), (std::vector<QString>{"top-copy.txt", "a1.txt", "a2.txt",
                                                           "a3.log", "a1-link.txt"}));
    });
    EXPECT_NE(::access(fixture_.Path("top.txt").c_str(), F_OK), 0);
}

TEST_F(ContentDuplicatesWindowTest, NothingFoundIsSaidWithTheFilesSkipped) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Two of the three equal files change after the scan.
    std::ofstream(fixture_.Path("Alpha/a2.txt"), std::ios::app) << "more";
    ASSERT_EQ(::truncate(fixture_.Path("Alpha/a3.log").c_str(), 0), 0);
    Trigger(*window, "actSameContent");
    WaitForScan(*window);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompt_.calls.empty());
    EXPECT_EQ(prompt_.calls.back().text, std::string(TListCommands::kNoContentDuplicates) +
                                             "\n(skipped: 2 changed since the scan)");
    EXPECT_EQ(std::count(modals_.Shown().begin(), modals_.Shown().end(), "frmView"), 0);
}

}  // namespace
}  // namespace fscope::test
