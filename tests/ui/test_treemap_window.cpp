// The treemap panel in the main window: shown and hidden by its command (and remembered), it
// follows the tree's selection, a click selects the entry's row in the File Explorer (and its
// folder in the tree), a double-click zooms in and Zoom Out goes back, and the context menu
// acts on the entry clicked; a screen reader hears its figures.

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

#include "WindowFixture.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/treemap/TreemapPanel.h"
#include "mainwindow/treemap/TreemapView.h"
#include "uikit/ActionTable.h"

namespace fscope::test {
namespace {

class TreemapWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        window_ = ScannedWindow();
        ASSERT_NE(window_, nullptr);
        panel_ = window_->Treemap();
        ASSERT_NE(panel_, nullptr);
        tree_ = window_->findChild<QTreeView*>("tvwFolders");
        list_ = window_->findChild<QTreeView*>("lvwFolders");
    }

    TTreemapView& Map() const { return panel_->View(); }

    void ShowMap() {
        if (!panel_->isVisible()) Trigger(*window_, "actTreemap");
        WaitForMap();
    }
    void WaitForMap() {
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Map().Pending(); }, 10000));
        QCoreApplication::processEvents();
    }

    TFoldInfo* Entry(const std::string& path) const {
        TFolioscope* report = window_->ReportList().front().get();
        const TFoldList* list = &report->FItems;
        TFoldInfo* found = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            found = nullptr;
            for (TFoldInfo* node : *list)
                if (node->FName.view() == name) found = node;
            if (!found) return nullptr;
            if (found->FItems) list = found->FItems;
            start = slash + 1;
        }
        return found;
    }

    std::string SelectedRowName() const {
        const QModelIndexList rows = list_->selectionModel()->selectedRows();
        if (rows.size() != 1) return "";
        return window_->ExplorerRows()[static_cast<size_t>(rows.front().row())]->FName.str();
    }

    std::unique_ptr<TfrmMain> window_;
    TTreemapPanel* panel_ = nullptr;
    QTreeView* tree_ = nullptr;
    QTreeView* list_ = nullptr;
};

TEST_F(TreemapWindowTest, ShownAndHiddenByItsCommandAndRemembered) {
    EXPECT_FALSE(panel_->isVisible());  // hidden at first
    EXPECT_FALSE(window_->Actions().Action("actTreemap")->isChecked());
    ShowMap();
    EXPECT_TRUE(panel_->isVisible());
    EXPECT_EQ(Options().ShowTreemap, 1);
    EXPECT_GT(Map().Layout().cells.size(), 5u);
    EXPECT_FALSE(panel_->Legend().text().isEmpty());
    // The legend may wrap only between its entries ("Audio Files 12.3 MB" stays whole).
    QTextDocument document;
    document.setHtml(panel_->Legend().text());
    const QString legend = document.toRawText();  // keeps the non-breaking spaces apart
    EXPECT_EQ(legend.count(QLatin1Char(' ')),
              static_cast<qsizetype>(Map().Layout().classes.size()) - 1)
        << legend.toStdString();
    // Closing writes the settings; the next start shows the panel again.
    window_.reset();
    window_ = Start({QString::fromStdString(fixture_.Root())});
    ASSERT_NE(window_, nullptr);
    WaitForScan(*window_);
    window_->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->Treemap()->isVisible());
    EXPECT_TRUE(window_->Actions().Action("actTreemap")->isChecked());
    Trigger(*window_, "actTreemap");
    EXPECT_FALSE(window_->Treemap()->isVisible());
    EXPECT_EQ(Options().ShowTreemap, 0);
    // Hidden, it keeps no layout.
    EXPECT_LE(window_->Treemap()->View().Layout().cells.size(), 1u);
}

// A screen reader says a label's accessible name: the status bar's totals and the treemap's
// path and legend are heard as the figures they show, with what they are as the description.
TEST_F(TreemapWindowTest, ScreenReadersHearTheFiguresOfTheMapAndTheStatusBar) {
    ShowMap();
    const struct {
        const char* name;
        const char* description;
        const char* shows;  // a pattern of the text on screen
    } labels[] = {
        {"sbrPanel1", "Total size", "^Size: [0-9]"},
        {"sbrPanel2", "Total size on disk", "^Size on Disk: [0-9]"},
        {"sbrPanel3", "File count", "^Files: [0-9]"},
        {"sbrPanel4", "Folder count", "^Folders: [0-9]"},
        {"lblTreemapPath", "Treemap folder", "^/."},
        {"lblTreemapLegend", "Treemap legend", "[0-9]"},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        auto* widget = window_->findChild<QLabel*>(label.name);
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(reader, nullptr);
        const QString heard = reader->text(QAccessible::Name);
        EXPECT_TRUE(heard.contains(QRegularExpression(label.shows))) << heard.toStdString();
        QTextDocument shown;
        shown.setHtml(widget->text());
        EXPECT_EQ(heard.simplified(),
                  (widget->textFormat() == Qt::RichText ? shown.toPlainText() : widget->text())
                      .simplified());
        EXPECT_EQ(reader->text(QAccessible::Description), label.description);
    }
}

TEST_F(TreemapWindowTest, FollowsTheTreeSelection) {
    ShowMap();
    EXPECT_EQ(panel_->ZoomFolder(), nullptr);  // the report's top level
    EXPECT_NE(Map().CentreOf(Entry("top.txt")), QPoint(-1, -1));
    TFoldInfo* alpha = Entry("Alpha");
    const QModelIndex report = ReportNode(*window_);
    for (int row = 0; row < window_->TreeModel().rowCount(report); ++row) {
        const QModelIndex node = window_->TreeModel().index(row, 0, report);
        if (window_->TreeModel().FolderOf(node) == alpha) tree_->setCurrentIndex(node);
    }
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), alpha);
    EXPECT_EQ(Map().Layout().cells.size(), 4u);  // Alpha and its three files
    EXPECT_EQ(Map().CentreOf(Entry("top.txt")), QPoint(-1, -1));
    // A layout still in progress when the selection moves on is dropped: the map shows the
    // newer selection.
    tree_->setCurrentIndex(report);
    ASSERT_TRUE(Map().Pending());
    const QModelIndex beta = window_->TreeModel().index(1, 0, report);
    ASSERT_NE(window_->TreeModel().FolderOf(beta), nullptr);
    ASSERT_NE(window_->TreeModel().FolderOf(beta), alpha);
    tree_->setCurrentIndex(beta);
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), window_->TreeModel().FolderOf(beta));
    EXPECT_EQ(Map().Layout().cells[0].node, window_->TreeModel().FolderOf(beta));
    // Nothing selected: nothing shown.
    window_->ShowReport(nullptr);
    WaitForMap();
    EXPECT_TRUE(Map().Picture().isNull());
}

TEST_F(TreemapWindowTest, AClickSelectsTheRowAndItsFolder) {
    ShowMap();
    // A file of the folder the File Explorer shows: its row.
    QTest::mouseClick(&Map(), Qt::LeftButton, {}, Map().CentreOf(Entry("top.txt")));
    EXPECT_EQ(SelectedRowName(), "top.txt");
    EXPECT_EQ(Map().Selected(), Entry("top.txt"));
    // A file deeper down: its folder in the tree, its row in the File Explorer; the map keeps
    // showing what it showed.
    QTest::mouseClick(&Map(), Qt::LeftButton, {}, Map().CentreOf(Entry("beta/big.bin")));
    EXPECT_EQ(tree_->currentIndex().data().toString().contains("beta"), true);
    EXPECT_EQ(window_->CurrentPath(), fixture_.Root() + "beta/");
    EXPECT_EQ(SelectedRowName(), "big.bin");
    {
        // The selected rectangle is outlined.
        const QImage shown = Map().grab().toImage();
        const QPoint centre = Map().CentreOf(Entry("beta/big.bin"));
        int x = centre.x();
        while (x > 0 && Map().EntryAt(QPoint(x - 1, centre.y())) == Entry("beta/big.bin")) --x;
        EXPECT_EQ(shown.pixelColor(x + 1, centre.y()), QColor(255, 220, 0))
            << shown.width() << "x" << shown.height() << " at " << x << "," << centre.y();
    }
    EXPECT_EQ(panel_->ZoomFolder(), nullptr);
    // The window showing that folder again (after a command, a unit change...) keeps the map.
    window_->RefreshView();
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), nullptr);
    EXPECT_NE(Map().CentreOf(Entry("top.txt")), QPoint(-1, -1));
    // And across to another branch.
    QTest::mouseClick(&Map(), Qt::LeftButton, {}, Map().CentreOf(Entry("Alpha/a2.txt")));
    EXPECT_EQ(window_->CurrentPath(), fixture_.Root() + "Alpha/");
    EXPECT_EQ(SelectedRowName(), "a2.txt");
    // The hover text names the entry, its size and type.
    const QString tip = Map().TipAt(Map().CentreOf(Entry("beta/big.bin")));
    EXPECT_TRUE(tip.contains(QString::fromStdString(fixture_.Root() + "beta/big.bin")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains("2.00 MB")) << tip.toStdString();
}

TEST_F(TreemapWindowTest, DoubleClickZoomsInAndZoomOutGoesBack) {
    ShowMap();
    QAction* up = window_->Actions().Action("actTreemapUp");
    window_->UpdateActions();
    EXPECT_FALSE(up->isEnabled());
    QTest::mouseDClick(&Map(), Qt::LeftButton, {}, Map().CentreOf(Entry("beta/big.bin")));
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), Entry("beta"));
    EXPECT_EQ(Map().Layout().total, 2 * 1024 * 1024 + 10);
    EXPECT_EQ(Map().CentreOf(Entry("top.txt")), QPoint(-1, -1));
    // Into the subfolder, then back out one level at a time.
    panel_->ZoomInto(Entry("beta/inner"));
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), Entry("beta/inner"));
    window_->UpdateActions();
    ASSERT_TRUE(up->isEnabled());
    up->trigger();
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), Entry("beta"));
    up->trigger();
    WaitForMap();
    EXPECT_EQ(panel_->ZoomFolder(), nullptr);
    EXPECT_NE(Map().CentreOf(Entry("top.txt")), QPoint(-1, -1));
    window_->UpdateActions();
    EXPECT_FALSE(up->isEnabled());
}

TEST_F(TreemapWindowTest, ContextMenuActsOnTheEntryClicked) {
    ShowMap();
    QMenu& menu = panel_->ContextMenu();
    const QPoint at = Map().CentreOf(Entry("Alpha/a1.txt"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Map().mapToGlobal(at));
    QCoreApplication::sendEvent(&Map(), &event);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
    EXPECT_EQ(SelectedRowName(), "a1.txt");
    // Open acts on the entry: the desktop is asked to open that file.
    for (QAction* item : menu.actions())
        if (item->objectName() == "tmOpen") {
            ASSERT_TRUE(item->isEnabled());
            menu.setActiveAction(item);
        }
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell_.opened.empty(); }, 2000));
    EXPECT_EQ(shell_.opened.back(), fixture_.Root() + "Alpha/a1.txt");
}

TEST_F(TreemapWindowTest, ColoursByExtensionAndSizeOnDiskFollowTheSettings) {
    ShowMap();
    const auto names = [&] {
        std::vector<std::string> result;
        for (const TTreemapClass& c : Map().Layout().classes) result.push_back(c.name);
        return result;
    };
    Trigger(*window_, "actTreemapByExt");
    WaitForMap();
    EXPECT_EQ(Options().TreemapColours, 1);
    // Largest first (beta/inner/deep.txt may be too small for a pixel and follow as a small entry).
    const std::vector<std::string> shown = names();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
              (std::vector<std::string>{".bin", ".txt", ".log"}));
    // The Allocated Size prefix makes the map count whole clusters.
    const double size = Map().Layout().total;
    Trigger(*window_, "actFTPAlSize");
    WaitForMap();
    EXPECT_GT(Map().Layout().total, size);
    Trigger(*window_, "actTreemapByType");
    WaitForMap();
    EXPECT_EQ(Options().TreemapColours, 0);
    EXPECT_EQ(names().front(), "Other files");  // big.bin is of no custom type
}

}  // namespace
}  // namespace fscope::test
