// The File Viewer: every way the main window opens a list, the rows and their totals, sorting by
// each column, the filter panel, the type chooser, the export in three formats, the path copy,
// the column layout, the Top Files cut through removals, and the viewer letting go of a report
// that leaves the store.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>
#include <fstream>
#include <regex>
#include <sstream>

#include "WindowFixture.h"
#include "common/SizeFormat.h"
#include "dialogs/AddReports.h"
#include "dialogs/FileTypeChooser.h"
#include "engine/TextHelpers.h"
#include "export/ExportToFile.h"
#include "mainwindow/commands/ListCommands.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/fileviewer/ViewerExportPanel.h"
#include "mainwindow/fileviewer/ViewerModel.h"
#include "uikit/ActionTable.h"
#include "viewer/ViewOrder.h"
#include "viewer/ViewerFilter.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

class FileViewerTest : public MainWindowTest {
protected:
    // The fixture and a second a1.txt of the same size (a duplicate), a zero-size .tmp file.
    std::unique_ptr<TfrmMain> Window() {
        // Each helper call adds a file to the fixture before the scan, so every list count below
        // (8 files in all) includes this second a1.txt and this empty .tmp file.
        fixture_.File("beta/a1.txt", 1000);
        fixture_.File("beta/empty.tmp", 0);
        // The earlier edit is captured by value and run first, so any settings a test set before
        // calling Window() (such as the column layout in PathCopySizeUnitsOpenAndColumnLayout)
        // still apply; only the big-file size and unit are then overwritten, to 1 MB.
        settingsEdit_ = [edit = settingsEdit_](TOptions& options) {
            edit(options);
            options.Reginfo.BigFileSize = "1";
            options.Reginfo.BigFileUnit = "MB";
        };
        return ScannedWindow();
    }

    // Opens the list of `action`; `inside` runs while the viewer is shown.
    void Open(TfrmMain& window, const char* action, const std::function<void(TfrmView&)>& inside) {
        // Stays false if the frmView dialog never appears, which would make the expectation below
        // fail and name the action.
        bool shown = false;
        // The scripted handler runs while the modal viewer is up, so `inside` works on a live
        // viewer; the viewer closes once the handler returns.
        modals_.Script("frmView", [&](QDialog& dialog) {
            shown = true;
            inside(static_cast<TfrmView&>(dialog));
        });
        // Triggering the main window action is what shows the modal, so the handler above runs
        // inside this call.
        Trigger(window, action);
        EXPECT_TRUE(shown) << action;
    }

    static std::vector<std::string> Names(TfrmView& viewer) {
        std::vector<std::string> names;
        // Rows come in the order currently shown, that is after any sort, filter or Top cut, and
        // not in the order of the report.
        for (const TFoldInfo* file : viewer.Model().Rows().Shown())
            names.push_back(file->FName.str());
        return names;
    }
    static QString Title(TfrmView& viewer) { return viewer.findChild<QLabel*>("pnlTitle")->text(); }
    // The status labels are numbered: in these tests, label 0 holds the file count ("Files: N")
    // and label 1 holds the size total.
    static QString Total(TfrmView& viewer, int n) {
        return viewer.findChild<QLabel*>(QString("sbrSearch%1").arg(n))->text();
    }
    static QTreeView& List(TfrmView& viewer) { return *viewer.findChild<QTreeView*>("lvwFolders"); }
    static void Click(TfrmView& viewer, const char* button) {
        // Click asserts that the button exists, while the other helpers dereference findChild
        // directly, so a renamed widget shows up as a crash there.
        auto* found = viewer.findChild<QPushButton*>(button);
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }
    static void Type(TfrmView& viewer, const char* box, const QString& text) {
        // Only the text changes; the filter takes effect when btnFilter is clicked.
        viewer.findChild<QLineEdit*>(box)->setText(text);
    }
    static void Run(TfrmView& viewer, const char* action) {
        viewer.Actions().Action(action)->trigger();
    }
};

using TNames = std::vector<std::string>;

TEST_F(FileViewerTest, EveryFilesListCommandOpensItsListWithItsTitle) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    struct TCase {
        const char* action;
        const char* title;
        size_t rows;
    };
    // The expected row counts follow from the fixture plus the two files added in Window(): 8
    // files in all, one of at least 1 MB, one of zero size, and one .tmp file.
    const TCase cases[] = {
        {"actAllFiles", "All Files (including subfolders files)", 8},
        {"actBigFiles", "Big Size Files", 1},
        {"actOldFiles", "Oldest Files", 0},
        {"actCompFiles", "Compressed Files", 0},
        {"actJunkFiles", "Junk Files", 0},
        {"actZeroFiles", "Zero Size Files", 1},
        {"actTempFiles", "Temporary Files", 1},
        {"actIntTempFiles", "Internet Temporary Files", 0},
        {"actImgFiles", "Image/Graphics Files", 0},
        {"actAudFiles", "Audio and Music Files", 0},
        {"actVidFiles", "Video Files", 0},
    };
    // Each case opens and closes its own viewer, so no case sees the filter or sort of the one
    // before.
    for (const TCase& c : cases) {
        Open(*window, c.action, [&](TfrmView& viewer) {
            EXPECT_EQ(Title(viewer), c.title) << c.action;
            EXPECT_EQ(viewer.Model().rowCount(), static_cast<int>(c.rows)) << c.action;
            EXPECT_EQ(Total(viewer, 0), QString("Files: %1").arg(c.rows)) << c.action;
        });
    }
    // Both duplicate commands find only the two a1.txt files, which match in both name and size.
    for (const char* action : {"actSameName", "actSameSize"}) {
        Open(*window, action, [&](TfrmView& viewer) {
            EXPECT_EQ(Names(viewer), (TNames{"a1.txt", "a1.txt"})) << action;
        });
    }
    Open(*window, "actSameSize", [&](TfrmView& viewer) {
        EXPECT_EQ(Title(viewer), "Duplicate Files (Same Name & Size)");
        // Two files of 1000 bytes each give a total of 2000, formatted with the same unit, mask
        // and precision that the viewer's status bar uses.
        EXPECT_EQ(Total(viewer, 1),
                  "Size: " + QString::fromStdString(FormatSize("GEN", "########0", "2", 2000)));
    });
    // The same command from the tree's context menu; the model is sound.
    Open(*window, "actTreeViewAll", [&](TfrmView& viewer) {
        EXPECT_EQ(viewer.Model().rowCount(), 8);
        // In Warning mode the tester reports any broken model contract as a Qt warning instead of
        // ending the test.
        QAbstractItemModelTester tester(&viewer.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(viewer.objectName(), "frmView");
        EXPECT_EQ(viewer.windowTitle(), TfrmView::kCaption);
    });
}

// A viewer taller than the main window (as it is once shown) opens inside the screen's work
// area: centred over the main window its toolbar would be above the top of the screen.
TEST_F(FileViewerTest, OpensInsideTheWorkArea) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    // With the main window at the screen's top-left corner, centring a taller viewer over it would
    // push the viewer's top edge above the work area.
    window->move(0, 0);
    // The resize in the first round makes the second opening start with a viewer taller than the
    // main window.
    for (int round = 0; round < 2; ++round) {
        Open(*window, "actAllFiles", [&](TfrmView& viewer) {
            const QRect area = window->screen()->availableGeometry();
            EXPECT_GE(viewer.geometry().top(), area.top());
            EXPECT_GE(viewer.geometry().left(), area.left());
            viewer.resize(window->width() - 100, window->height() + 200);
        });
    }
}

TEST_F(FileViewerTest, ViewAllFilesFromAnExplorerRowAndACustomTypeReport) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    // Viewing all files from a selected Explorer row limits the list to that folder, and the title
    // carries the folder's full path.
    SelectRow(*window, "Alpha");
    Open(*window, "actViewAllFiles", [&](TfrmView& viewer) {
        EXPECT_EQ(Title(viewer).toStdString(), "All Files from " + fixture_.Root() + "Alpha/");
        EXPECT_EQ(viewer.Model().rowCount(), 3);
    });
    // Scripted before the action is triggered, so it answers the frmAddReports dialog that
    // actAddRep shows before the viewer appears.
    modals_.Script("frmAddReports", [](QDialog& dialog) {
        auto* types = dialog.findChild<QComboBox*>("cbFilters");
        EXPECT_EQ(types->currentIndex(), 0);  // the first type chosen
        types->setCurrentText("Text Files");
        dialog.findChild<QPushButton*>("btnView")->click();
    });
    Open(*window, "actAddRep", [&](TfrmView& viewer) {
        EXPECT_EQ(Title(viewer), "Text Files");
        EXPECT_EQ(viewer.Model().rowCount(), 5);  // the .txt files
    });
    // Cancelled: no list.
    modals_.Script("frmAddReports", [](QDialog& dialog) { dialog.reject(); });
    // After a cancel, exactly one more modal (the frmAddReports dialog) is recorded, and no
    // frmView follows it.
    const size_t before = modals_.Shown().size();
    Trigger(*window, "actAddRep");
    EXPECT_EQ(modals_.Shown().size(), before + 1);
}

TEST_F(FileViewerTest, NoListOpensWithoutAReportOrWhileItsReportIsInUse) {
    // Filters and settings are written by hand and the window is started without a scan, so it has
    // no report.
    WriteFilters();
    WriteSettings(settingsEdit_);
    {
        auto empty = Start();
        ASSERT_NE(empty, nullptr);
        // With no report, the command shows a single Information message instead of a list.
        empty->ListCommands().SpecialFiles("ALLFILES");
        ASSERT_EQ(prompt_.Messages().size(), 1u);
        EXPECT_EQ(prompt_.calls.back().caption, "Information");
    }

    auto window = Window();
    ASSERT_NE(window, nullptr);
    // While the report is marked as being saved, neither the list command nor ShowFileList opens a
    // viewer, so the count of modals stays the same.
    window->Reports().SetUse(window->CurReport(), TReportUse::Saving);
    const size_t before = modals_.Shown().size();
    window->ListCommands().SpecialFiles("ALLFILES");
    window->ShowFileList({"All", {}});
    EXPECT_EQ(modals_.Shown().size(), before);
    // Set back to None so the report is not left marked as in use for the rest of the test.
    window->Reports().SetUse(window->CurReport(), TReportUse::None);
}

TEST_F(FileViewerTest, EachColumnSortsBothWaysAndEachClickTurnsTheOrder) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    Open(*window, "actAllFiles", [&](TfrmView& viewer) {
        QHeaderView* header = List(viewer).header();
        for (int column = 0; column < static_cast<int>(kViewerColumnCount); ++column) {
            for (int click = 0; click < 2; ++click) {
                // The order is 0 or 1, and every header click flips it, whether the clicked column
                // is new or is the current sort column.
                const int before = Options().VSortOrder;
                // Emitting the header signal directly stands in for a user click on that column.
                emit header->sectionClicked(column);
                EXPECT_EQ(Options().VSort, column);
                EXPECT_EQ(Options().VSortOrder, 1 - before);
                // Every adjacent pair of shown rows must compare as not greater under the current
                // column and order; an equal pair passes.
                const auto rows = viewer.Model().Rows().Shown();
                for (size_t n = 1; n < rows.size(); ++n)
                    EXPECT_LE(CompareViewItems(*rows[n - 1], *rows[n], *viewer.Report(), column,
                                               Options().VSortOrder),
                              0)
                        << "column " << column;
            }
        }
        // By size, largest first: big.bin leads.
        Options().VSortOrder = 0;
        // The order was set to 0, so this click flips it to 1, which the header shows as
        // descending and which puts the largest file first.
        emit header->sectionClicked(3);
        EXPECT_EQ(Names(viewer).front(), "big.bin");
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    });
}

TEST_F(FileViewerTest, FilterPanelFiltersRefusesBadInputAndRemoves) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    Open(*window, "actAllFiles", [&](TfrmView& viewer) {
        auto* panel = viewer.findChild<QWidget*>("pnlFilter");
        EXPECT_TRUE(panel->isVisible());
        // The upper-case mask still finds the five .txt files, so name matching here ignores case.
        Type(viewer, "edName", "*.TXT");
        Click(viewer, "btnFilter");
        EXPECT_EQ(viewer.Model().rowCount(), 5);
        EXPECT_EQ(Total(viewer, 0), "Files: 5");
        // Nothing matches, then Apply still works from the whole list.
        Type(viewer, "edName", "*.none");
        Click(viewer, "btnFilter");
        EXPECT_EQ(viewer.Model().rowCount(), 0);
        Type(viewer, "edName", "a?.*");
        Click(viewer, "btnFilter");
        EXPECT_EQ(viewer.Model().rowCount(), 4);
        // Refused input: a message, the focus on the box, the shown rows as they were.
        const size_t messages = prompt_.Messages().size();
        // An unclosed bracket is refused with a "Message" prompt, and the four rows from the
        // previous filter stay shown.
        Type(viewer, "edName", "[abc");
        Click(viewer, "btnFilter");
        ASSERT_EQ(prompt_.Messages().size(), messages + 1);
        EXPECT_EQ(prompt_.calls.back().caption, "Message");
        EXPECT_EQ(viewer.Model().rowCount(), 4);
        // The name box is cleared so that only the size check runs; "between" with just the upper
        // bound filled is refused, and the focus moves to the empty lower box.
        Type(viewer, "edName", "");
        viewer.findChild<QRadioButton*>("rbSizeBet")->setChecked(true);
        Type(viewer, "edSizeTo", "2");
        Click(viewer, "btnFilter");
        EXPECT_EQ(prompt_.Messages().back(), kSizeMissingMessage);
        EXPECT_EQ(QApplication::focusWidget(), viewer.findChild<QLineEdit*>("edSizeFrom"));
        // Between 0 and 1 KB, top 3.
        Type(viewer, "edSizeFrom", "0");
        Type(viewer, "edSizeTo", "1");
        // The Top box caps the filtered result to its first 3 rows.
        viewer.findChild<QComboBox*>("cbTop")->setCurrentText("3");
        Click(viewer, "btnFilter");
        EXPECT_EQ(viewer.Model().rowCount(), 3);
        // The screenshot goes to the build tree for inspection; no comparison is made against it.
        viewer.grab().save(FSCOPE_BINARY_DIR "/tests/ui/file_viewer_filtered.png");
        // Rows leaving the snapshot under the cut: the cut keeps its size.
        viewer.DropEntries({viewer.Model().Rows().Row(0)});
        EXPECT_EQ(viewer.Model().rowCount(), 3);
        EXPECT_EQ(viewer.Model().Rows().Files().size(), 7u);
        // With the Top box cleared, Remove Filter shows the whole remaining list, now 7 files.
        viewer.findChild<QComboBox*>("cbTop")->setCurrentText("");
        Click(viewer, "btnRFilter");
        EXPECT_EQ(viewer.Model().rowCount(), 7);
        EXPECT_EQ(Total(viewer, 0), "Files: 7");
        // The filter button hides and shows the panel.
        viewer.findChild<QToolButton*>("btn11")->click();
        EXPECT_FALSE(panel->isVisible());
        // Pending events are processed so that the grab shows the layout with the panel hidden.
        QCoreApplication::processEvents();
        viewer.grab().save(FSCOPE_BINARY_DIR "/tests/ui/file_viewer.png");
    });
    // Shown again: the panel is reset and the viewer unfiltered.
    Open(*window, "actAllFiles", [&](TfrmView& viewer) {
        EXPECT_TRUE(viewer.findChild<QLineEdit*>("edSizeFrom")->text().isEmpty());
        EXPECT_TRUE(viewer.findChild<QRadioButton*>("rbAllSizes")->isChecked());
        // After a reopen, the read-only check box is disabled again, as in the panel's reset
        // state.
        EXPECT_FALSE(viewer.findChild<QCheckBox*>("cbReadonly")->isEnabled());
    });
}

// Each size option has its caption and the size boxes show what they hold whole, in the
// window's font and in a large one.
TEST_F(FileViewerTest, FilterPanelSizeBoxesAreNotCut) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    Open(*window, "actAllFiles", [&](TfrmView& viewer) {
        auto* panel = viewer.findChild<QWidget*>("pnlFilter");
        for (const char* option : {"rbAllSizes", "rbSizeBet", "rbSizeFilter"})
            EXPECT_FALSE(viewer.findChild<QRadioButton*>(option)->text().isEmpty()) << option;
        // 0 keeps the panel's own font; 16 switches the panel to a 16-point font.
        for (const int points : {0, 16}) {
            if (points) {
                QFont large = panel->font();
                large.setPointSize(points);
                panel->setFont(large);
            }
            // Lets the layout respond to the font change before any widths are measured.
            QCoreApplication::processEvents();
            for (const char* name : {"cbSizeUnit1", "cbSizeUnit2"}) {
                auto* box = viewer.findChild<QComboBox*>(name);
                // A combo box narrower than its size hint would cut off its unit text.
                EXPECT_GE(box->width(), box->sizeHint().width()) << name << " " << points;
            }
            for (const char* name : {"edSizeFrom", "edSizeTo", "edSize"}) {
                auto* box = viewer.findChild<QLineEdit*>(name);
                // Each size box must have room for at least five digits in its current font.
                EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance("00000"))
                    << name << " " << points;
            }
        }
    });
}

TEST_F(FileViewerTest, TypeChooserFillsTheTypeBoxAndItsTypesFilter) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    Open(*window, "actAllFiles", [&](TfrmView& viewer) {
        std::vector<std::string> offered;
        modals_.Script("frmFileType", [&](QDialog& dialog) {
            auto& chooser = static_cast<TfrmFileType&>(dialog);
            // Select All checks every type; the list is read before Select is clicked, so it holds
            // exactly what the chooser returns.
            dialog.findChild<QPushButton*>("btnSelAll")->click();
            offered = chooser.CheckedTypes();
            dialog.findChild<QPushButton*>("btnSelect")->click();
        });
        viewer.findChild<QToolButton*>("tbTypeSel")->click();
        ASSERT_FALSE(offered.empty());
        // The type box holds the chosen types in the text form that TypeFilterText builds from
        // them.
        EXPECT_EQ(viewer.findChild<QLineEdit*>("edType")->text().toStdString(),
                  TypeFilterText(offered));
        Click(viewer, "btnFilter");
        // With every type chosen, the type filter keeps all 8 files.
        EXPECT_EQ(viewer.Model().rowCount(), 8);
        // Cancelled: the box is empty, no type filter.
        modals_.Script("frmFileType", [](QDialog& dialog) { dialog.reject(); });
        viewer.findChild<QToolButton*>("tbTypeSel")->click();
        EXPECT_TRUE(viewer.findChild<QLineEdit*>("edType")->text().isEmpty());
    });
}

std::string Read(const std::string& path) {
    // Opened in binary mode so that CR/LF line ends reach the comparison unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The document without its "Date" line (the clock moves between the two writings).
std::string Dateless(const std::string& document) {
    // Removes everything from "Date :" or "<Date>" up to the next carriage return, which covers
    // the text formats and XML alike, while the line ending itself is kept.
    return std::regex_replace(document, std::regex("(Date :|<Date>)[^\r]*"), "");
}

TEST_F(FileViewerTest, ExportWritesEachFormatUnderTheNameThatIsReallyWritten) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    const std::string folder = config_.Path("");
    Open(*window, "actAllFiles", [&](TfrmView& viewer) {
        // Builds the same list the viewer exports, so that ViewerDocument can produce the text the
        // written file should match.
        TViewerList list;
        list.report = viewer.Report();
        list.rows = viewer.Model().Rows().Shown();
        list.title = viewer.Model().Rows().Title();
        list.visible.set();
        list.visible[static_cast<size_t>(TViewerColumn::DosName)] = false;  // hidden by default
        TExportContext context;
        context.settings = ExportSettingsFrom(Options());
        context.pathBoxText = window->CurrentPath();
        const std::pair<const char*, TExportFormat> formats[] = {
            {"HTML Files (*.html)", TExportFormat::Html},
            {"CSV Files (*.csv)", TExportFormat::Csv},
            {"XML Files (*.xml)", TExportFormat::Xml}};
        // The name is given without an extension and the save filter picks the format; the file
        // that is really written has the format's extension added, for example list.csv.
        for (const auto& [filter, format] : formats) {
            prompt_.textAnswers = {folder + "list"};
            prompt_.saveFilters = {filter};
            viewer.findChild<QToolButton*>("btn5")->click();
            const std::string file = folder + "list." + std::string(FormatExtension(format));
            EXPECT_EQ(Dateless(Read(file)), Dateless(ViewerDocument(format, list, context)))
                << filter;
            ASSERT_FALSE(prompt_.Messages().empty());
            // The confirmation message names that full path, extension included.
            EXPECT_EQ(prompt_.Messages().back(), TViewerExportPanel::kExportedMessage + file);
        }
        // "list" again as CSV: list.csv exists, so the question names it; No asks again.
        prompt_.textAnswers = {folder + "list", std::nullopt};
        prompt_.saveFilters = {"CSV Files (*.csv)"};
        prompt_.yesNoAnswers = {TAnswer::No};
        viewer.findChild<QToolButton*>("btn5")->click();
        // The Yes/No question is the second-to-last prompt, because the last prompt is the name
        // request that follows the No.
        const auto& question = prompt_.calls[prompt_.calls.size() - 2];
        EXPECT_EQ(question.kind, TScriptedPrompt::TKind::YesNo);
        EXPECT_EQ(question.text.rfind("list.csv already exists", 0), 0u) << question.text;
        // After the cancelled export, the save panel is hidden.
        EXPECT_FALSE(viewer.findChild<QWidget*>("pnlSave")->isVisible());
    });
}

TEST_F(FileViewerTest, PathCopySizeUnitsOpenAndColumnLayout) {
    settingsEdit_ = [edit = settingsEdit_](TOptions& options) {
        edit(options);
        // There are ten widths, one per column; the second column is marked hidden in the
        // visibility list below.
        options.Reginfo.VColWidths = "151,301,152,101,102,131,71,91,132,133";
        options.Reginfo.VColVisible = "1,0,1,1,1,1,1,1,1,1";
    };
    auto window = Window();
    ASSERT_NE(window, nullptr);
    Open(*window, "actBigFiles", [&](TfrmView& viewer) {
        QTreeView& list = List(viewer);
        EXPECT_TRUE(list.isColumnHidden(1));
        // Visible columns start with their stored widths.
        EXPECT_EQ(list.columnWidth(2), 152);
        // After Select All, the clipboard holds each shown file's full path followed by CR/LF, in
        // the order the rows are shown.
        Run(viewer, "actSelectAll");
        Run(viewer, "actCopySelPath");
        std::string expected;
        for (const TFoldInfo* file : viewer.Model().Rows().Shown())
            expected += viewer.Report()->FullPathOf(file) + "\r\n";
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
        // Size units: the Size column follows the buttons.
        const QModelIndex size = viewer.Model().index(0, 3);
        // After this button the size reads in bytes, using the mask and precision given below.
        viewer.findChild<QToolButton*>("btn7")->click();
        EXPECT_EQ(size.data().toString().toStdString(),
                  FormatSize("B", "##########0", "2", viewer.Model().Rows().Row(0)->FSize));
        viewer.findChild<QToolButton*>("btn10")->click();
        EXPECT_TRUE(size.data().toString().endsWith("GB"));
        // Open: the first selected file, with the desktop.
        Run(viewer, "actOpen");
        ASSERT_FALSE(shell_.opened.empty());
        EXPECT_EQ(shell_.opened.back(), viewer.Report()->FullPathOf(viewer.Model().Rows().Row(0)));
        // This width is changed so the test can check, after the viewer closes, that the new width
        // is stored.
        list.setColumnWidth(0, 222);
    });
    // Closed: the hidden column keeps its stored width, the resized one its new width, the
    // others theirs, or more where their captions or dates did not fit.
    const std::vector<std::string> stored = SplitText(Options().Reginfo.VColWidths, ",");
    const int before[] = {151, 301, 152, 101, 102, 131, 71, 91, 132, 133};
    ASSERT_EQ(stored.size(), std::size(before));
    EXPECT_EQ(stored[0], "222");
    EXPECT_EQ(stored[1], "301");
    // Columns 2 to 9 may grow on close but never shrink below their stored widths.
    for (size_t n = 2; n < stored.size(); ++n) EXPECT_GE(std::stoi(stored[n]), before[n]) << n;
}

TEST_F(FileViewerTest, ViewerLetsGoOfAReportThatLeavesTheStore) {
    auto window = Window();
    ASSERT_NE(window, nullptr);
    // The viewer is opened and closed right away; the viewer object outlives the dialog and keeps
    // its rows.
    Open(*window, "actAllFiles", [](TfrmView&) {});
    EXPECT_EQ(window->FileViewer().Model().rowCount(), 8);
    // Removing the report from the store empties the viewer's model and clears its report pointer.
    window->Reports().Remove(window->CurReport());
    EXPECT_EQ(window->FileViewer().Model().rowCount(), 0);
    EXPECT_EQ(window->FileViewer().Report(), nullptr);
}

}  // namespace
}  // namespace fscope::test
