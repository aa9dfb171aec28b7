// The Custom Search dialog (its presets, the custom types filling the masks, Browse, the
// attribute boxes, the checks and their messages, the recent paths) and the Custom Search
// command: a custom scan with each criterion, a typed relative path, a cancelled dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <set>

#include "WindowFixture.h"
#include "common/CustomTypes.h"
#include "dialogs/CustomSearchDialog.h"
#include "engine/Folioscope.h"
#include "mainwindow/foldertree/FolderTreeModel.h"

namespace fscope::test {
namespace {

// Looks a control up by type and object name and throws with the name when it is missing, so a
// renamed or retyped control fails the test with a readable message instead of a null dereference.
template <typename T>
T& Child(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(name);
    if (!found) throw std::runtime_error(std::string("no control ") + name);
    return *found;
}

// An editable combo box, such as the path box, gets the text as edit text, as if typed rather than
// picked from its list. Any other name must be a QLineEdit, or Child throws.
void Type(QDialog& dialog, const char* name, const QString& text) {
    if (auto* box = dialog.findChild<QComboBox*>(name))
        box->setEditText(text);
    else
        Child<QLineEdit>(dialog, name).setText(text);
}

// Works for any button kind (check box, radio button, push button), because click() toggles and
// emits the same signals a user's click would.
void Click(QDialog& dialog, const char* name) { Child<QAbstractButton>(dialog, name).click(); }

// Every dialog made in one test gets the same recent_ list, so paths saved by one dialog's Start
// Search are what the next dialog shows.
class CustomSearchDialogTest : public WindowTest {
protected:
    // The filters file must be written before ReadCustTypes loads it from the config folder;
    // CustTypes() then fills the dialog's type list.
    void SetUp() override {
        WriteFilters();
        ReadCustTypes(ConfigFolder() + "/filters.dat");
    }
    std::vector<std::string> recent_;
};

TEST_F(CustomSearchDialogTest, ControlsPresetsAndScreenshot) {
    TfrmSearch dialog(recent_);
    dialog.Preset();
    EXPECT_EQ(dialog.objectName(), "frmSearch");
    EXPECT_EQ(dialog.windowTitle(), "Custom Search");
    EXPECT_TRUE(Child<QComboBox>(dialog, "cbPath").currentText().isEmpty());
    EXPECT_EQ(Child<QLineEdit>(dialog, "edSearch").text(), "*.*");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edSearch").maxLength(), 255);
    EXPECT_EQ(Child<QLineEdit>(dialog, "edSize").text(), "1");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edSize").maxLength(), 5);
    EXPECT_EQ(Child<QComboBox>(dialog, "cbFZ").currentText(), ">");
    EXPECT_EQ(Child<QComboBox>(dialog, "cbSize").currentText(), "MB");
    EXPECT_EQ(Child<QDateEdit>(dialog, "deFrom").date(), QDate::currentDate());
    for (const char* name : {"rbSAllFiles", "rbAllFiles"})
        EXPECT_TRUE(Child<QRadioButton>(dialog, name).isChecked()) << name;
    for (const char* name : {"cbAAllFiles", "cbArchive", "cbReadonly", "cbSystem", "cbCompress",
                             "cbHidden", "cbOffline", "cbTemp"})
        EXPECT_TRUE(Child<QCheckBox>(dialog, name).isChecked()) << name;
    auto& types = Child<QTreeWidget>(dialog, "lvwTypes");
    // One row per loaded custom type, so the count follows whatever filters.dat holds.
    ASSERT_EQ(types.topLevelItemCount(), static_cast<int>(CustTypes().size()));
    EXPECT_EQ(types.headerItem()->text(1), "Types (Extensions)");

    // Selecting a custom type puts its masks in the search box.
    types.setCurrentItem(types.topLevelItem(2));
    // Picking the third type copies its FMasks into the search box as they are.
    EXPECT_EQ(Child<QLineEdit>(dialog, "edSearch").text().toStdString(), CustTypes()[2].FMasks);

    dialog.show();
    dialog.grab().save(FSCOPE_BINARY_DIR "/tests/ui/custom_search.png");
}

TEST_F(CustomSearchDialogTest, TheAttributeBoxesFollowTheirRules) {
    TfrmSearch dialog(recent_);
    // The trace below shows that unchecking a box leaves "all" unchanged, and that re-checking
    // cbHidden turns it back on. Unchecking cbSystem and cbCompress and then clicking "all" checks
    // cbSystem but not cbCompress, so cbCompress is not one of the boxes "all" controls.
    auto& all = Child<QCheckBox>(dialog, "cbAAllFiles");
    Click(dialog, "cbHidden");  // unchecked; "all" is left as it is
    EXPECT_TRUE(all.isChecked());
    Click(dialog, "cbAAllFiles");  // unchecked by the user
    Click(dialog, "cbTemp");       // hidden still unchecked: "all" stays off
    EXPECT_FALSE(all.isChecked());
    Click(dialog, "cbHidden");  // the four are checked again
    EXPECT_TRUE(all.isChecked());
    // Checking "all" checks the four, not the other three.
    for (const char* name : {"cbSystem", "cbCompress", "cbAAllFiles"}) Click(dialog, name);
    EXPECT_FALSE(all.isChecked());
    Click(dialog, "cbAAllFiles");
    EXPECT_TRUE(Child<QCheckBox>(dialog, "cbSystem").isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cbCompress").isChecked());
}

TEST_F(CustomSearchDialogTest, StartSearchChecksInOrderAndStaysOpen) {
    struct TCase {
        const char* what;
        QString path, size, masks;
        bool selectedSize;
        std::string message;  // empty: accepted
    };
    // Each row breaks one check, with the earlier checks passing. A row with an empty message must
    // close the dialog as accepted. With the any-size radio the empty size is never read, and
    // "0.5" shows that sizes below one are allowed.
    const TCase cases[] = {
        {"no path", "   ", "1", "*.*", true, TfrmSearch::kNoPath},
        {"zero size", "/tmp", "0", "*.*", true, TfrmSearch::kBadSize},
        {"negative size", "/tmp", "-2", "*.*", true, TfrmSearch::kBadSize},
        {"not a number", "/tmp", "1x", "*.*", true, TfrmSearch::kBadSize},
        {"no masks", "/tmp", "1", "  ", true, TfrmSearch::kNoCriteria},
        {"malformed mask", "/tmp", "1", "*.txt [ab", false, "["},
        {"any size ignores the size", "/tmp", "", "*.*", false, ""},
        {"a decimal size", "/tmp", "0.5", "*.*", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count below covers only this dialog's warnings.
        prompt_.calls.clear();
        TfrmSearch dialog(recent_);
        Type(dialog, "cbPath", c.path);
        Type(dialog, "edSize", c.size);
        Type(dialog, "edSearch", c.masks);
        // The size box is validated only when the selected-size radio is on, which is why rows
        // with false get past an empty size.
        Click(dialog, c.selectedSize ? "rbSSel" : "rbSAllFiles");
        // Shown first, so isVisible below tells whether a failed check closed the dialog.
        dialog.show();
        Click(dialog, "btScan");
        if (c.message.empty()) {
            EXPECT_TRUE(prompt_.calls.empty());
            EXPECT_FALSE(dialog.Cancelled());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            continue;
        }
        // Exactly one warning per failing case: the first failing check ends Start Search, and the
        // later checks are not run.
        ASSERT_EQ(prompt_.calls.size(), 1u);
        EXPECT_EQ(prompt_.calls[0].caption, "Fsco");
        EXPECT_EQ(prompt_.calls[0].icon, TMsgIcon::Warning);
        // Matched as a substring, so the malformed-mask row only needs the message to contain "["
        // somewhere.
        EXPECT_NE(prompt_.calls[0].text.find(c.message), std::string::npos)
            << prompt_.calls[0].text;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Cancelled());
    }
    // The decimal size reaches the report as the same number.
    TfrmSearch dialog(recent_);
    Type(dialog, "edSize", "2.5");
    Click(dialog, "rbSSel");
    TFolioscope report;
    // The criteria go into the report with the size unrounded. The selected-size radio clears
    // FAllFiles, and CustScan marks the report as a custom scan.
    dialog.CopyCriteriaTo(report);
    EXPECT_EQ(report.FileSize, 2.5);
    EXPECT_FALSE(report.FAllFiles);
    EXPECT_TRUE(report.CustScan);
}

TEST_F(CustomSearchDialogTest, BrowseAndTheRecentPaths) {
    TempTree folders;
    folders.Folder("picked");
    {
        TfrmSearch dialog(recent_);
        // Each queued text answer stands for the folder picker's reply. A picked folder comes back
        // with a trailing slash added, "/" is kept as it is, and nullopt is a cancel that leaves
        // the box unchanged.
        prompt_.textAnswers.push_back(folders.Path("picked"));
        Click(dialog, "btnBrowse");
        EXPECT_EQ(Child<QComboBox>(dialog, "cbPath").currentText().toStdString(),
                  folders.Path("picked/"));
        prompt_.textAnswers.push_back("/");
        Click(dialog, "btnBrowse");
        EXPECT_EQ(Child<QComboBox>(dialog, "cbPath").currentText(), "/");
        prompt_.textAnswers.push_back(std::nullopt);  // cancelled: the path stays
        Click(dialog, "btnBrowse");
        EXPECT_EQ(Child<QComboBox>(dialog, "cbPath").currentText(), "/");
    }
    // Eleven new paths: the oldest leaves; a known one (typed with blanks) is not added again.
    for (int n = 0; n <= 10; ++n) {
        TfrmSearch dialog(recent_);
        Type(dialog, "cbPath", QString("/p%1").arg(n));
        Click(dialog, "btScan");
    }
    TfrmSearch dialog(recent_);
    EXPECT_EQ(Child<QComboBox>(dialog, "cbPath").count(), 10);
    Type(dialog, "cbPath", "  /p5  ");
    Click(dialog, "btScan");
    ASSERT_EQ(recent_.size(), 10u);
    EXPECT_EQ(recent_.front(), "/p1");
    EXPECT_EQ(recent_.back(), "/p10");
}

class CustomSearchCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        // Sizes chosen so that a 2 KB bound (2048 bytes) separates 100 from 3000 and 5000. The
        // dot-named file is the only one the attribute case expects to find.
        fixture_.File("a.txt", 100);
        fixture_.File("b.log", 3000);
        fixture_.File("sub/c.txt", 5000);
        fixture_.File("old.txt", 10);
        fixture_.SetTimes("old.txt", 978307200);  // 2001-01-01
        fixture_.File(".hidden.txt", 10);
        WriteFilters();
        WriteSettings(settingsEdit_);
    }
    // The files a custom search with `criteria` set in the dialog finds below the fixture.
    std::set<std::string> Search(TfrmMain& window, const std::function<void(QDialog&)>& criteria) {
        // Runs when the dialog opens. It first points the search at the fixture root, so each case
        // only sets its own criteria, then starts the search.
        modals_.Script("frmSearch", [&](QDialog& dialog) {
            Type(dialog, "cbPath", QString::fromStdString(fixture_.Root()));
            criteria(dialog);
            Click(dialog, "btScan");
        });
        // A search that adds no report leaves the list size unchanged; that case returns an empty
        // set instead of reading an older report.
        const size_t before = window.ReportList().size();
        Trigger(window, "actCustScan");
        WaitForScan(window);
        std::set<std::string> found;
        if (window.ReportList().size() == before) return found;
        const TFolioscope& report = *window.ReportList().back();
        // Depth-first walk with an explicit stack. Folders push their children, and files are
        // recorded with the root prefix cut off, giving names such as "sub/c.txt".
        std::vector<const TFoldInfo*> pending(report.FItems.begin(), report.FItems.end());
        while (!pending.empty()) {
            const TFoldInfo* node = pending.back();
            pending.pop_back();
            if (node->IsFolder())
                pending.insert(pending.end(), node->FItems->begin(), node->FItems->end());
            else
                found.insert(report.FullPathOf(node).substr(fixture_.Root().size()));
        }
        return found;
    }
};

TEST_F(CustomSearchCommandTest, EachCriterionChoosesTheFiles) {
    auto window = Start();
    ASSERT_NE(window, nullptr);
    using TNames = std::set<std::string>;
    struct TCase {
        const char* what;
        std::function<void(QDialog&)> criteria;
        TNames expected;
    };
    // Masks are separated by blanks: "*.log c.*" picks b.log and sub/c.txt but not a.txt. The date
    // range around old.txt's time excludes the files just created. Unchecking everything but
    // Hidden leaves only .hidden.txt.
    const TCase cases[] = {
        {"masks", [](QDialog& d) { Type(d, "edSearch", "*.log c.*"); }, {"b.log", "sub/c.txt"}},
        {"size",
         [](QDialog& d) {
             Click(d, "rbSSel");
             Type(d, "edSize", "2");
             Child<QComboBox>(d, "cbSize").setCurrentText("KB");
             Child<QComboBox>(d, "cbFZ").setCurrentText(">=");
         },
         {"b.log", "sub/c.txt"}},
        {"date",
         [](QDialog& d) {
             Click(d, "rbMFiles");
             Child<QDateEdit>(d, "deFrom").setDate(QDate(2000, 12, 31));
             Child<QDateEdit>(d, "deTo").setDate(QDate(2001, 1, 2));
         },
         {"old.txt"}},
        {"attributes",
         [](QDialog& d) {
             for (const char* name : {"cbAAllFiles", "cbArchive", "cbReadonly", "cbSystem",
                                      "cbCompress", "cbOffline", "cbTemp"})
                 Click(d, name);
         },
         {".hidden.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Search(*window, c.criteria), c.expected);
        EXPECT_TRUE(window->CurReport()->CustScan);
    }
    EXPECT_TRUE(prompt_.Messages().empty());
    // Every case typed the same root, so the recent paths hold it once, and no case raised a
    // message.
    EXPECT_EQ(Options().CustPathList, std::vector<std::string>{fixture_.Root()});
}

// "Stay on one file system" starts as the options have it; the choice made in the dialog goes
// into the new report's settings (which its Search and Update keep) and leaves the options be.
TEST_F(CustomSearchCommandTest, StayOnOneFileSystemReachesTheReport) {
    auto window = Start();
    ASSERT_NE(window, nullptr);
    // Runs once with the option off and once with it on, so both starting states of the box are
    // checked.
    for (const std::string stored : {"0", "1"}) {
        SCOPED_TRACE(stored);
        Options().Reginfo.OneFileSystem = stored;
        bool shown = false;
        Search(*window, [&](QDialog& d) {
            shown = Child<QCheckBox>(d, "cbOneFileSystem").isChecked();
            Click(d, "cbOneFileSystem");
        });
        // The box starts as the option says. The click flips it, the report takes the flipped
        // value, and the stored option stays as it was.
        EXPECT_EQ(shown, stored == "1");
        ASSERT_NE(window->CurReport(), nullptr);
        EXPECT_EQ(window->CurReport()->Settings().OneFileSystem, !shown);
        EXPECT_EQ(Options().Reginfo.OneFileSystem, stored);
    }
}

TEST_F(CustomSearchCommandTest, ATypedRelativePathBecomesAnAbsoluteRoot) {
    auto window = Start();
    ASSERT_NE(window, nullptr);
    const QString oldCurrent = QDir::currentPath();
    // The typed path is resolved against the current folder and normalized: "./sub/../sub" becomes
    // the fixture's sub folder with a trailing slash.
    QDir::setCurrent(QString::fromStdString(fixture_.Root()));
    modals_.Script("frmSearch", [](QDialog& dialog) {
        Type(dialog, "cbPath", "./sub/../sub");
        Click(dialog, "btScan");
    });
    Trigger(*window, "actCustScan");
    WaitForScan(*window);
    // Restored before the ASSERTs below, so a failing one cannot leave later tests in the fixture
    // folder.
    QDir::setCurrent(oldCurrent);
    ASSERT_EQ(window->ReportList().size(), 1u);
    const TFolioscope& report = *window->CurReport();
    EXPECT_EQ(report.FRootPath, fixture_.Path("sub/"));
    EXPECT_EQ(report.FullPathOf(report.FItems[0]), fixture_.Path("sub/c.txt"));
    // The first node under the tree's root is labelled with the resolved absolute path, not the
    // typed one.
    const QModelIndex node = window->TreeModel().index(0, 0, window->TreeModel().RootIndex());
    EXPECT_EQ(node.data().toString().toStdString(), "custom search of " + fixture_.Path("sub/"));

    // Cancelled, or closed with its close box: nothing starts.
    modals_.Script("frmSearch", [](QDialog& dialog) { Click(dialog, "btCancel"); });
    Trigger(*window, "actCustScan");
    modals_.Script("frmSearch", [](QDialog& dialog) { dialog.close(); });
    Trigger(*window, "actCustScan");
    // Neither Cancel nor the close box started a scan, and the report count is still the one from
    // the first search.
    EXPECT_FALSE(window->ScanRunning());
    EXPECT_EQ(window->ReportList().size(), 1u);
}

}  // namespace
}  // namespace fscope::test
