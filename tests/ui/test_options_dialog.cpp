// Tools > Options on a scanned window: every page and control, the editors' messages, the checks
// of Save, what Save writes and what the window shows afterwards; Cancel changes nothing.

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "WindowFixture.h"
#include "common/CustomTypes.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

// Finds a descendant of the dialog by object name. When none exists, the EXPECT records a failure
// that carries the missing name, and the null pointer is still returned to the caller.
template <typename T>
T* Child(QDialog& dialog, const char* name) {
    T* found = dialog.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Goes through QAbstractButton, so check boxes, radio buttons, push buttons and tool buttons all
// share this one helper. On a checkable button the click toggles its state, so the result depends
// on what was loaded.
void Click(QDialog& dialog, const char* name) { Child<QAbstractButton>(dialog, name)->click(); }
// Selects an entry by its shown text. On a non-editable combo, setCurrentText only moves the index
// when an item with exactly that text exists.
void Choose(QDialog& dialog, const char* combo, const char* item) {
    Child<QComboBox>(dialog, combo)->setCurrentText(item);
}
void SetText(QDialog& dialog, const char* edit, const QString& text) {
    Child<QLineEdit>(dialog, edit)->setText(text);
}
// `row` indexes the list widget's items. Each item's check state stands for one entry of the
// column visibility string that Save writes.
void Uncheck(QDialog& dialog, const char* list, int row) {
    Child<QListWidget>(dialog, list)->item(row)->setCheckState(Qt::Unchecked);
}
// Makes a top-level row of the custom types tree current, so that the Modify or Remove click that
// follows in the test refers to it.
void SelectType(QDialog& dialog, int row) {
    auto* types = Child<QTreeWidget>(dialog, "lvwTypes");
    types->setCurrentItem(types->topLevelItem(row));
}

// Adds to the main window fixture a scan with a hard-linked file and a reader for the File
// Explorer's Size text.
class OptionsDialogTest : public MainWindowTest {
protected:
    // The fixture scanned with Alpha/again.txt a second name of Alpha/a1.txt; null on failure.
    std::unique_ptr<TfrmMain> ScannedWithALink() {
        // The fixture files must exist before `link` can give a second name to one of them.
        BuildFixture();
        // POSIX link returns 0 on success and non-zero on failure (for example when again.txt
        // already exists); the test then receives null and its ASSERT stops it.
        if (link(fixture_.Path("Alpha/a1.txt").c_str(), fixture_.Path("Alpha/again.txt").c_str()))
            return nullptr;
        return StartAndScan(fixture_.Root());
    }
    // The text of the File Explorer's Size column for the row named `name`.
    static QString ExplorerSize(TfrmMain& window, const QString& name) {
        // Scans column 0 for the name and returns the text of column 2 of that row; an empty
        // QString when no row matches, so comparisons fail instead of crashing.
        TExplorerModel& model = window.ExplorerModel();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 0).data().toString() == name)
                return model.index(row, 2).data().toString();
        return {};
    }
};

// Drives every page of the dialog, triggers four refusals that keep it open, then saves and checks
// both the stored options and the live window.
TEST_F(OptionsDialogTest, EveryPageChangedAndSaved) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // The expected export folder ends with a slash although the picker answers
    // fixture_.Path("beta") without one, so the dialog must add it.
    const std::string exports = fixture_.Path("beta/");
    const size_t typesBefore = CustTypes().size();
    // At least 16 types are needed because SelectType(d, 15) below targets a default row that must
    // exist.
    ASSERT_GE(typesBefore, 16u);
    // The folder picker answers: the root (refused), then a folder; the export folder.
    prompt_.textAnswers = {"/", fixture_.Path("Alpha"), fixture_.Path("beta")};
    // Filled inside the script, because the final Save closes the dialog and these values are
    // checked after Trigger returns.
    std::vector<std::string> messagesWhileOpen;
    bool stayedOpen = false;
    // The script is registered before the action fires, so it runs against the dialog once
    // frmOptions is shown.
    modals_.Script("frmOptions", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Options");
        // The tree brings each page to the front, in the order of its entries.
        auto* tree = Child<QTreeWidget>(d, "tvwOptions");
        auto* pages = Child<QStackedWidget>(d, "pnlPages");
        const char* pageNames[] = {"gbGeneral",  "gbSZU",     "gbExclude", "gbFilters",
                                   "gbMiscFilt", "gbColumns", "gbExport",  "gbHistory"};
        // The tree must have exactly the eight entries that pageNames maps, in that order; each
        // current item must raise the matching stacked page.
        ASSERT_EQ(tree->topLevelItemCount(), 8);
        for (int n = 0; n < 8; ++n) {
            tree->setCurrentItem(tree->topLevelItem(n));
            EXPECT_EQ(pages->currentWidget()->objectName(), pageNames[n]);
            // One screenshot per page, written under the build directory and named after the page.
            d.grab().save(QString(FSCOPE_BINARY_DIR "/tests/ui/options_%1.png").arg(pageNames[n]));
        }
        // Loaded from the settings.
        EXPECT_EQ(Child<QComboBox>(d, "cbUnitFT")->currentText(), "B");  // "GEN" shows "B"
        EXPECT_EQ(Child<QSpinBox>(d, "edDec")->value(), 2);
        EXPECT_EQ(Child<QTreeWidget>(d, "lvwTypes")->topLevelItemCount(),
                  static_cast<int>(typesBefore));

        // Toggles the loaded state; the saved SIcons of "1" later shows it was off when loaded.
        Click(d, "cbSIcons");
        EXPECT_FALSE(Child<QCheckBox>(d, "cbOneFileSystem")->isChecked());  // off at first
        Click(d, "cbOneFileSystem");
        // setChecked instead of Click, so ShowTips ends as "1" whatever state was loaded.
        Child<QCheckBox>(d, "chkQHelp")->setChecked(true);
        Choose(d, "cbUnitFF", "KB");
        Choose(d, "cbUnitFT", "KB");
        // The "Bytes" entry is saved as "B" in SBSizeType, as checked after Trigger.
        Choose(d, "cbUnitSB", "Bytes");
        Child<QSpinBox>(d, "edDec")->setValue(3);
        // Consumes the first picker answer "/"; the root is refused with the first message and is
        // absent from ExPaths.
        Click(d, "tbAddPath");  // "/": refused
        // Consumes the second answer, Alpha, which is accepted.
        Click(d, "tbAddPath");
        SetText(d, "edExFiles", "[abc");
        // The unclosed bracket is refused; the message names the mask and a position, (4).
        Click(d, "btAddEF");  // malformed: refused
        SetText(d, "edExFiles", "*.bak");
        Click(d, "btAddEF");
        // Custom types: a new one, the masks of Junk Files, a default row kept.
        Click(d, "btnAdd");
        SetText(d, "edFilter", "Logs");
        SetText(d, "edFilterType", "*.log");
        Click(d, "btnUpdate");
        SelectType(d, 0);
        // Modify locks the name field, so only the masks of the existing type can change.
        Click(d, "btnMod");
        EXPECT_FALSE(Child<QLineEdit>(d, "edFilter")->isEnabled());
        SetText(d, "edFilterType", "*.junk");
        Click(d, "btnUpdate");
        SelectType(d, 15);
        // Row 15 is a default type, so Remove is refused with a message and the list ends only one
        // entry longer.
        Click(d, "btnRemove");
        Child<QSpinBox>(d, "edBFilesSize")->setValue(0);
        // A big-file size of 0 fails the checks of Save, so the dialog stays visible; the four
        // refusals so far are captured right after.
        Click(d, "btnSave");  // refused: the dialog stays open
        stayedOpen = d.isVisible();
        messagesWhileOpen = prompt_.Messages();
        Child<QSpinBox>(d, "edBFilesSize")->setValue(5);
        Choose(d, "cbBFilesUnit", "GB");
        Choose(d, "cbOFilesDType", "Accessed");
        Child<QSpinBox>(d, "edOFilesTime")->setValue(2);
        Choose(d, "cbOFilesUnit", "Days");
        // Row 1 becomes the second field of the comma-separated ColVisible string that is checked
        // below.
        Uncheck(d, "cbColumns", 1);
        Uncheck(d, "cbVColumns", 2);
        // Row 7 is the eighth and last field of AFColVisible.
        Uncheck(d, "cbAllFold", 7);
        Click(d, "rbSepOther");
        SetText(d, "edSep", "#");
        // Consumes the third picker answer, the beta folder, and puts it in edDefPath.
        Click(d, "btnBrowse");
        EXPECT_EQ(Child<QLineEdit>(d, "edDefPath")->text().toStdString(), exports);
        auto* fonts = Child<QListWidget>(d, "lbFontName");
        // front() assumes both lists contain these exact entries; findItems returns an empty list
        // otherwise.
        fonts->setCurrentItem(fonts->findItems("Verdana", Qt::MatchExactly).front());
        auto* sizes = Child<QListWidget>(d, "lbFontSize");
        sizes->setCurrentItem(sizes->findItems("10", Qt::MatchExactly).front());
        // This second Save passes every check and closes the dialog, which lets Trigger return.
        Click(d, "btnSave");
    });
    Trigger(*window, "actOptions");

    EXPECT_TRUE(stayedOpen);
    // The messages appear in the order of the refused clicks above.
    EXPECT_EQ(messagesWhileOpen,
              (std::vector<std::string>{
                  "Please select a sub folder to exclude, root folders cannot be excluded.",
                  "'[abc' is an invalid mask at (4)",
                  "Default filters cannot be removed, but you can add your own !",
                  "Big File Size must be greater than zero"}));
    // The folder pickers were asked with their captions.
    ASSERT_EQ(prompt_.calls.size(), 7u);
    // The first call is the picker of the first tbAddPath click.
    EXPECT_EQ(prompt_.calls[0].caption, "Browse Folder List");

    const TOptions& o = Options();
    const TReginfo& r = o.Reginfo;
    EXPECT_EQ(r.SIcons, "1");
    // OneFileSystem is read through the scan settings derived from the options, not from Reginfo.
    EXPECT_TRUE(ScanSettingsFrom(o).OneFileSystem);
    EXPECT_EQ(r.ShowTips, "1");
    EXPECT_EQ(o.SizeType, "KB");
    EXPECT_EQ(o.FTSizeType, "KB");
    EXPECT_EQ(o.SBSizeType, "B");
    EXPECT_EQ(r.Decimals, "3");
    // Each excluded folder is stored with a trailing slash and followed by '|'.
    EXPECT_EQ(r.ExPaths, fixture_.Path("Alpha/|"));
    EXPECT_EQ(r.ExFiles, "*.bak|");
    EXPECT_EQ(r.BigFileSize, "5");
    EXPECT_EQ(r.BigFileUnit, "GB");
    EXPECT_EQ(r.OldFilesDType, "Accessed");
    EXPECT_EQ(r.OldFilesTime, "2");
    EXPECT_EQ(r.OldFilesUnit, "Days");
    EXPECT_EQ(r.ColVisible, "1,0,1,1,1,1,1,1,1,1,1,0");
    EXPECT_EQ(r.VColVisible, "1,1,0,1,1,1,1,1,1,0");
    EXPECT_EQ(r.AFColVisible, "1,1,1,1,1,1,1,0");
    EXPECT_EQ(r.CSVSep, "#");
    EXPECT_EQ(r.DefExpPath, exports);
    EXPECT_EQ(r.FontName, "Verdana");
    EXPECT_EQ(r.FontSize, "10");
    ASSERT_EQ(CustTypes().size(), typesBefore + 1);
    // The new type went to the back; row 0 now holds only the new mask.
    EXPECT_EQ(CustTypes().back(), (TCustTypeInfo{"Logs", "*.log"}));
    EXPECT_EQ(CustTypes()[0].FMasks, "*.junk");
    EXPECT_EQ(r.JunkFiles, "*.junk");  // the special list follows its type

    // The window shows the new settings at once.
    EXPECT_TRUE(window->findChild<QAction*>("actKBytes")->isChecked());
    EXPECT_TRUE(window->findChild<QTreeView*>("lvwFolders")->header()->isSectionHidden(1));
    EXPECT_EQ(window->font().family(), "Verdana");
    // The three decimals set through edDec and the KB unit chosen above shape the text shown for
    // top.txt.
    EXPECT_EQ(ExplorerSize(*window, "top.txt"), "0.488 KB");
    // The first child of the report node in the folder tree shows its size in KB too.
    const QString folderText =
        window->TreeModel().index(0, 0, ReportNode(*window)).data().toString();
    EXPECT_TRUE(folderText.contains(" KB")) << folderText.toStdString();
}

TEST_F(OptionsDialogTest, TheHistoryPageSavesOnlyAStoreAndAPlanThatCanBeUsed) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Each refused with its message, the dialog open, nothing saved; then one that is saved.
    struct TCase {
        QString store, keep;
        const char* message;  // a part of it
    };
    // Refused in turn: a store string that holds a password, a bare file name without a full path,
    // and a plan whose numbers decrease.
    const TCase refused[] = {
        {"host=db password=s3cret", "14,365", "holds a password"},
        {"history.db", "14,365", "full path"},
        {"", "365,14", "The thinning plan must be"},
    };
    std::vector<std::string> messages;
    // Starts true and is ANDed after each Save, so a single close makes it false.
    bool stayedOpen = true;
    modals_.Script("frmOptions", [&](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "edHistoryKeep")->text(), "14,365");  // the default
        EXPECT_EQ(Child<QLineEdit>(d, "edHistoryStore")->text(), "");
        for (const TCase& c : refused) {
            SetText(d, "edHistoryStore", c.store);
            SetText(d, "edHistoryKeep", c.keep);
            Click(d, "btnSave");
            // Each refused Save must leave the dialog open for the next case.
            stayedOpen = stayedOpen && d.isVisible();
        }
        messages = prompt_.Messages();
        // The surrounding spaces are trimmed on save, as the stored HistoryStore shows.
        SetText(d, "edHistoryStore", " service=fleet ");
        SetText(d, "edHistoryKeep", "7,90");
        Click(d, "btnSave");
    });
    Trigger(*window, "actOptions");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.size(), std::size(refused));
    for (size_t n = 0; n < messages.size(); ++n) {
        // Each message must contain its fragment and must never echo the password value from the
        // first case.
        EXPECT_NE(messages[n].find(refused[n].message), std::string::npos) << messages[n];
        EXPECT_EQ(messages[n].find("s3cret"), std::string::npos) << messages[n];
    }
    EXPECT_EQ(Options().Reginfo.HistoryStore, "service=fleet");
    EXPECT_EQ(Options().Reginfo.HistoryKeep, "7,90");
}

TEST_F(OptionsDialogTest, HardLinkChoiceRecountsTheOpenReport) {
    auto window = ScannedWithALink();
    ASSERT_NE(window, nullptr);
    // The marks and totals below refer to the Alpha folder that holds both names of the linked
    // file.
    ASSERT_TRUE(window->SelectFolderPath(fixture_.Path("Alpha/")));
    const double totalOnce = window->ReportTotal();
    // Counts how many of the two names show " (link)" after their size in the File Explorer.
    const auto marked = [&] {
        int count = 0;
        for (const char* name : {"a1.txt", "again.txt"})
            count += ExplorerSize(*window, name).endsWith(" (link)") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(marked(), 1);  // the later name in scan order

    modals_.Script("frmOptions", [](QDialog& d) {
        // Counting linked files once is on by default.
        EXPECT_TRUE(Child<QCheckBox>(d, "cbLinksOnce")->isChecked());
        Click(d, "cbLinksOnce");
        Click(d, "btnSave");
    });
    Trigger(*window, "actOptions");
    EXPECT_EQ(Options().Reginfo.LinksOnce, "0");
    // The total grows by exactly one more copy of the linked file's size.
    EXPECT_EQ(window->ReportTotal() - totalOnce, 1000);  // the second name counts now
    // With every name counted, no row carries the link mark any more.
    EXPECT_EQ(marked(), 0);
}

TEST_F(OptionsDialogTest, AReportBusyWhenTheHardLinkChoiceChangesFollowsItWhenItsJobEnds) {
    auto window = ScannedWithALink();
    ASSERT_NE(window, nullptr);
    // The first report of the list, the one just scanned.
    TFolioscope* report = window->ReportList()[0].get();
    // Counting once is the state loaded before the dialog changes it.
    ASSERT_TRUE(report->Links().CountOnce());
    // A job (a save, say) holds the report while the choice changes.
    window->Reports().SetUse(report, TReportUse::Saving);
    modals_.Script("frmOptions", [](QDialog& d) {
        Click(d, "cbLinksOnce");
        Click(d, "btnSave");
    });
    Trigger(*window, "actOptions");
    EXPECT_TRUE(report->Links().CountOnce());  // left alone while a worker may read it
    // Clearing the use and then emitting the jobs' finished signal must apply the pending choice
    // to the report.
    window->Reports().SetUse(report, TReportUse::None);
    emit window->Jobs().finished();
    EXPECT_FALSE(report->Links().CountOnce());
}

TEST_F(OptionsDialogTest, CancelChangesNothing) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Copies are taken before the dialog opens, so that everything can be compared after Cancel.
    const TOptions before = Options();
    const TCustTypeList typesBefore = CustTypes();
    const QString sizeBefore = ExplorerSize(*window, "top.txt");
    modals_.Script("frmOptions", [&](QDialog& d) {
        // Changes on three pages, including a complete Add and Update of a type; all of them must
        // be discarded.
        Choose(d, "cbUnitFF", "GB");
        Uncheck(d, "cbColumns", 2);
        Click(d, "btnAdd");
        SetText(d, "edFilter", "Dropped");
        SetText(d, "edFilterType", "*.x");
        Click(d, "btnUpdate");
        Click(d, "btnCancel");
    });
    Trigger(*window, "actOptions");
    EXPECT_EQ(Options().Reginfo, before.Reginfo);
    EXPECT_EQ(Options().SizeType, before.SizeType);
    EXPECT_EQ(CustTypes(), typesBefore);
    EXPECT_EQ(ExplorerSize(*window, "top.txt"), sizeBefore);
    // Column 2 of the folder tree stays visible because the unchecked column was never saved.
    EXPECT_FALSE(window->findChild<QTreeView*>("lvwFolders")->header()->isSectionHidden(2));
}

TEST_F(OptionsDialogTest, TheToolbarButtonAndTheMenuItemOpenIt) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Each opening is closed with Cancel; Shown records the dialog name once for each opening.
    modals_.Script("frmOptions", [](QDialog& d) { Click(d, "btnCancel"); });
    // The toolbar button and the menu item must each open the dialog once.
    window->findChild<QToolButton*>("btnFifteen")->click();
    window->findChild<QAction*>("Options1")->trigger();
    EXPECT_EQ(modals_.Shown(), (std::vector<std::string>{"frmOptions", "frmOptions"}));
}

}  // namespace
}  // namespace fscope::test
