// The folder pickers: the recent-path rule, the Folder Browser's Start Search / Cancel / close
// rules, Browse Folders' lazy tree, and how the pickers are reached through the prompt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/ScriptedPrompt.h"
#include "dialogs/BrowseFolders.h"
#include "dialogs/CustomSearchDialog.h"
#include "dialogs/FolderBrowser.h"
#include "dialogs/FolderPickerPrompt.h"
#include "dialogs/FolderPickers.h"
#include "dialogs/FolderTreeNodes.h"
#include "dialogs/ShBrowse.h"
#include "support/TempTree.h"
#include "ui/ScriptedModalHost.h"
#include "ui/test_dialogs_helpers.h"

namespace fscope {
namespace {

using test::Child;
using test::EnsureApplication;
using test::SaveScreenshot;

// Each test gets a scripted prompt that answers every question the dialogs ask. `scope` is
// declared after `prompt`, so by member order it is built once `prompt` exists and destroyed
// before it.
class FolderPickers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    TScriptedPrompt prompt;
    TPromptScope scope{prompt};
};

// Collects the column-0 text of a node's direct children, in tree order. It reads one level only
// and expands nothing, so a node not yet expanded shows whatever placeholder children it holds.
QStringList ChildTexts(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
}

// Used as a folder name to check that chosen paths keep the raw bytes while the tree's text shows
// U+FFFD in their place.
const std::string kBadUtf8 = "caf\xe9-\xff";  // a Latin-1 name: not valid UTF-8

// A path already in the history is neither moved nor repeated. At ten entries, adding a new one
// drops the front: /p0../p9 plus "/p5" is unchanged, plus "/new" loses /p0, so the list runs
// /p1../p9, /new.
TEST(ScanHistory, AddsNewPathsOnceAndKeepsTheTenNewest) {
    std::vector<std::string> history{"/a", "/b"};
    AddToScanHistory(history, "/b");
    EXPECT_EQ(history, (std::vector<std::string>{"/a", "/b"}));
    AddToScanHistory(history, "/B");  // exact comparison: a different folder on this system
    EXPECT_EQ(history.back(), "/B");

    std::vector<std::string> full;
    for (int i = 0; i < 10; ++i) full.push_back("/p" + std::to_string(i));
    AddToScanHistory(full, "/p5");
    EXPECT_EQ(full.size(), 10u);
    AddToScanHistory(full, "/new");
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.front(), "/p1");
    EXPECT_EQ(full.back(), "/new");
}

TEST_F(FolderPickers, StartSearchRefusesABlankPathAndStaysOpen) {
    std::vector<std::string> history;
    TfrmFoldBrow dialog(history);
    dialog.show();
    auto* cbPath = Child<QComboBox>(dialog, "cbPath");
    // Blanks only: after trimming, this counts as an empty path.
    cbPath->setEditText("   ");
    QTest::mouseClick(Child<QPushButton>(dialog, "btStart"), Qt::LeftButton);

    // Exactly one message, with no icon: the refusal is shown once and nothing else is asked.
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].text, "Please select or type in the path");
    EXPECT_EQ(prompt.calls[0].caption, "Message");
    EXPECT_EQ(prompt.calls[0].icon, TMsgIcon::None);
    EXPECT_TRUE(dialog.isVisible());
    // The refusal leaves the close flag unset, which is why the close() below is ignored.
    EXPECT_FALSE(dialog.FCanClose());
    EXPECT_TRUE(history.empty());

    // The close box does nothing until a button allowed it.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FolderPickers, StartSearchRecordsTheTrimmedPathAndCancelRecordsNothing) {
    std::vector<std::string> history{"/srv/data"};
    {
        TfrmFoldBrow dialog(history);
        dialog.show();
        EXPECT_EQ(Child<QComboBox>(dialog, "cbPath")->count(), 1);  // the recent paths
        Child<QComboBox>(dialog, "cbPath")->setEditText("  /home/user  ");
        QTest::mouseClick(Child<QPushButton>(dialog, "btStart"), Qt::LeftButton);
        // Start Search both accepts and hides the dialog. SelectedPath() returns the trimmed text,
        // not the typed one.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.SelectedPath(), "/home/user");
    }
    // Checked after the dialog's scope ends: the trimmed path is appended behind the existing
    // entry.
    EXPECT_EQ(history, (std::vector<std::string>{"/srv/data", "/home/user"}));
    {
        TfrmFoldBrow dialog(history);
        dialog.show();
        Child<QComboBox>(dialog, "cbPath")->setEditText("/tmp");
        QTest::keyClick(&dialog, Qt::Key_Escape);  // Esc presses Cancel
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // Cancel sets the close flag, unlike a refused Start Search.
        EXPECT_TRUE(dialog.FCanClose());
    }
    EXPECT_EQ(history.size(), 2u);
    // Neither the accepted nor the cancelled run asked the user anything.
    EXPECT_TRUE(prompt.calls.empty());
}

// A recent path that begins with what was typed is offered, never put into the box: "/" and
// Start Search scan "/". Both boxes of recent paths, the Folder Browser's and Custom Search's.
TEST_F(FolderPickers, TypedPathsStayAsTypedBesideMatchingRecentPaths) {
    // Each typed text below relates to these entries. "/" and "/h" are prefixes of "/home/user",
    // "/srv/d" differs from "/srv/Data" only in case, and "/srv/Data/x" runs past it.
    std::vector<std::string> history{"/home/user", "/srv/Data"};
    TfrmFoldBrow browser(history);
    TfrmSearch search(history);
    search.Preset();
    const std::pair<QDialog*, const char*> dialogs[] = {{&browser, "Folder Browser"},
                                                        {&search, "Custom Search"}};
    const char* typed[] = {"/", "/h", "/srv/d", "/srv/Data/x"};
    for (const auto& [dialog, name] : dialogs) {
        // Completion acts only in the active window's focused box, as when the user types.
        dialog->show();
        dialog->activateWindow();
        // If a window never becomes active, the whole test stops, since completion could not be
        // exercised.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << name;
        auto* cbPath = Child<QComboBox>(*dialog, "cbPath");
        for (const char* text : typed) {
            SCOPED_TRACE(std::string(name) + ": " + text);
            // Cleared before each text, so the typed characters land in an empty box.
            cbPath->setEditText(QString());
            cbPath->setFocus();
            QTest::keyClicks(cbPath->lineEdit(), text);
            // The box holds exactly the keystrokes, with no recent path completed onto them.
            EXPECT_EQ(cbPath->currentText().toStdString(), text);
        }
    }
    browser.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
    auto* cbPath = Child<QComboBox>(browser, "cbPath");
    cbPath->setFocus();
    cbPath->setEditText(QString());
    QTest::keyClicks(cbPath->lineEdit(), "/");
    // Start with "/" typed records "/" itself, not "/home/user", which begins with it.
    QTest::mouseClick(Child<QPushButton>(browser, "btStart"), Qt::LeftButton);
    EXPECT_EQ(browser.SelectedPath(), "/");
}

TEST_F(FolderPickers, FolderBrowserTreeFillsTheBoxWithTheFolderBytes) {
    test::TempTree tree;
    tree.Folder(kBadUtf8 + "/inner");
    std::vector<std::string> history;
    TfrmFoldBrow dialog(history);
    dialog.show();
    auto* shellTree = Child<QTreeWidget>(dialog, "shellTree");
    auto* cbPath = Child<QComboBox>(dialog, "cbPath");

    // The computer node has no path of its own: it empties the box.
    QTreeWidgetItem* computer = shellTree->topLevelItem(0);
    // Another item is made current first, so making the computer node current afterwards is a real
    // change and its handler runs.
    shellTree->setCurrentItem(computer->child(0));
    cbPath->setEditText("/typed");
    shellTree->setCurrentItem(computer);
    EXPECT_EQ(cbPath->currentText(), "");

    const std::string folder = tree.Path(kBadUtf8);
    // SelectFolder returns the node it made current, or nullptr when the folder is not found in
    // the tree.
    ASSERT_NE(FolderTreeNodes::SelectFolder(*shellTree, folder), nullptr);
    SaveScreenshot(dialog, "folder_browser");
    // The node's path ends in "/", while the box and SelectedPath() hold the folder without it.
    EXPECT_EQ(FolderTreeNodes::PathOf(shellTree->currentItem()), folder + "/");
    EXPECT_EQ(dialog.SelectedPath(), folder);
    QTest::mouseClick(Child<QPushButton>(dialog, "btStart"), Qt::LeftButton);
    EXPECT_EQ(history, std::vector<std::string>{folder});

    // The same folder picked again from the recent list keeps its bytes and is not added twice.
    TfrmFoldBrow again(history);
    again.show();
    auto* recent = Child<QComboBox>(again, "cbPath");
    // Index 0 is the only recent entry, the folder recorded above.
    recent->setCurrentIndex(0);
    EXPECT_EQ(again.SelectedPath(), folder);
    QTest::mouseClick(Child<QPushButton>(again, "btStart"), Qt::LeftButton);
    // Picking a path already in the history leaves a single entry.
    EXPECT_EQ(history.size(), 1u);
}

TEST_F(FolderPickers, BrowseFoldersShowsSortedSubfoldersAndReturnsTheirPaths) {
    test::TempTree tree;
    for (const char* name : {"beta/deep", "Alpha", "gamma", ".hidden", kBadUtf8.c_str()})
        tree.Folder(name);
    tree.File("file.txt", 10);
    // The file and the link are not listed: the root below ends up with exactly the five real
    // folders.
    tree.Link("link-to-beta", tree.Path("beta"));

    TfrmBrowse dialog;
    dialog.SetStartPath(tree.Root());
    dialog.show();
    auto* tvwFolders = Child<QTreeWidget>(dialog, "tvwFolders");
    ASSERT_EQ(tvwFolders->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tvwFolders->topLevelItem(0);
    // The root node is labelled with the start path and comes up expanded and current.
    EXPECT_EQ(root->text(0), QString::fromStdString(tree.Root()));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tvwFolders->currentItem(), root);
    const QStringList names = ChildTexts(root);
    ASSERT_EQ(names.size(), 5) << names.join(",").toStdString();
    // The invalid bytes show as U+FFFD in the node text.
    EXPECT_EQ(names.mid(0, 4), (QStringList{".hidden", "Alpha", "beta", "caf\uFFFD-\uFFFD"}));
    EXPECT_EQ(names[4], "gamma");

    // Index 2 is "beta" in the order checked above.
    QTreeWidgetItem* beta = root->child(2);
    EXPECT_EQ(ChildTexts(beta), QStringList{"."});  // not filled before it is expanded
    // Expanding replaces the placeholder with the real subfolders, here just "deep".
    beta->setExpanded(true);
    EXPECT_EQ(ChildTexts(beta), QStringList{"deep"});
    tvwFolders->setCurrentItem(beta->child(0));
    SaveScreenshot(dialog, "browse_folders");
    QTest::mouseClick(Child<QPushButton>(dialog, "btnSelect"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Select returns the folder path with a trailing "/".
    EXPECT_EQ(dialog.FSelectedPath(), tree.Path("beta/deep/"));

    TfrmBrowse other;
    other.SetStartPath(tree.Root());
    other.show();
    auto* otherTree = Child<QTreeWidget>(other, "tvwFolders");
    // Index 3 is the folder with the invalid name.
    otherTree->setCurrentItem(otherTree->topLevelItem(0)->child(3));
    QTest::mouseClick(Child<QPushButton>(other, "btnSelect"), Qt::LeftButton);
    // The path is built from the raw bytes, not the displayed text. It is concatenated directly,
    // so Root() already ends with its separator.
    EXPECT_EQ(other.FSelectedPath(), tree.Root() + kBadUtf8 + "/");

    TfrmBrowse cancelled;
    cancelled.SetStartPath(tree.Root());
    cancelled.show();
    QTest::mouseClick(Child<QPushButton>(cancelled, "btnCancel"), Qt::LeftButton);
    // Cancel sets FCancelled and leaves the selected path empty.
    EXPECT_TRUE(cancelled.FCancelled());
    EXPECT_EQ(cancelled.FSelectedPath(), "");
}

TEST_F(FolderPickers, ScriptedPromptAnswersForThePickers) {
    std::vector<std::string> history;
    // Answers are used in order. "  " is refused and " /data " is taken trimmed. The first nullopt
    // cancels the second ChooseScanFolder. "/srv" and the second nullopt serve the two
    // BrowseScanFolders calls. " /dest " answers TShBrowse.
    prompt.textAnswers = {"  ", " /data ", std::nullopt, "/srv", std::nullopt, " /dest "};
    EXPECT_EQ(ChooseScanFolder(history), "/data");  // the blank answer is refused first
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Please select or type in the path"});
    EXPECT_EQ(history, std::vector<std::string>{"/data"});
    EXPECT_EQ(ChooseScanFolder(history), std::nullopt);

    // A browse answer comes back with a "/" appended, and a cancelled one as an empty string.
    EXPECT_EQ(BrowseScanFolders("/start/"), "/srv/");
    EXPECT_EQ(BrowseScanFolders("/start/"), "");

    TShBrowse browse;
    browse.Caption = "Move files";
    browse.InitialFolder = "/";
    EXPECT_TRUE(browse.Execute());
    EXPECT_EQ(browse.Folder, "/dest");
    // The prompt's last call carries the picker's Caption as its caption and InitialFolder as its
    // text.
    EXPECT_EQ(prompt.calls.back().caption, "Move files");
    EXPECT_EQ(prompt.calls.back().text, "/");
}

// The Qt prompt's own windows, answered by the test from inside their event loop.
class QtPickers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    // Runs `answer` on the next modal window named `name`, shown by the scripted host.
    void WhenModal(const char* name, std::function<void(QWidget&)> answer) {
        // The host hands over a QDialog; the wrapper passes it on as a plain QWidget.
        modals.Script(name, [answer](QDialog& dialog) { answer(dialog); });
    }
    test::TScriptedModalHost modals;
    TFolderPickerPrompt qtPrompt;
    TPromptScope scope{qtPrompt};
};

TEST_F(QtPickers, FolderBrowserAndDestinationDialogThroughThePrompt) {
    std::vector<std::string> history;
    // Runs from inside the modal loop that ChooseScanFolder starts for the Folder Browser.
    WhenModal("frmFoldBrow", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Folder Browser");
        Child<QComboBox>(dialog, "cbPath")->setEditText("/var");
        QTest::mouseClick(Child<QPushButton>(dialog, "btStart"), Qt::LeftButton);
    });
    EXPECT_EQ(ChooseScanFolder(history), "/var");
    EXPECT_EQ(history, std::vector<std::string>{"/var"});

    test::TempTree tree;
    tree.Folder("target");
    TShBrowse browse;
    browse.Caption = "Copy files";
    browse.Title = "Please select Destination Folder !";
    browse.InitialFolder = tree.Path("target");
    // Filled by reference inside the script, while the dialog is still on screen.
    QPoint firstPosition;
    WhenModal("frmShBrowse", [&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Copy files");
        firstPosition = dialog.pos();
        SaveScreenshot(dialog, "destination_folder");
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(browse.Execute());  // the initial folder is selected: OK takes it
    EXPECT_EQ(browse.Folder, tree.Path("target"));
    // After OK, Execute leaves the window's position in Left/Top.
    EXPECT_FALSE(browse.Left == 0 && browse.Top == 0);
    // Left/Top match the position the dialog had when it was shown.
    EXPECT_EQ(firstPosition, QPoint(browse.Left, browse.Top));

    const int left = browse.Left, top = browse.Top;
    WhenModal("frmShBrowse", [](QWidget& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(browse.Execute());
    // After a cancelled run, Left/Top still hold the position from the first run.
    EXPECT_EQ(QPoint(browse.Left, browse.Top), QPoint(left, top));
}

TEST_F(QtPickers, FoldersEndingInABlankAreUsedByteForByte) {
    test::TempTree tree;
    // Two distinct folders, one name with a trailing blank, so any trimming of a picked path would
    // land on the wrong one.
    tree.Folder("x ");
    tree.Folder("x");
    std::vector<std::string> history;
    // Scripts the next Folder Browser with `choose` followed by Start Search, then runs
    // ChooseScanFolder on the shared history.
    auto scanFolder = [&](std::function<void(QWidget&)> choose) {
        WhenModal("frmFoldBrow", [choose](QWidget& dialog) {
            choose(dialog);
            QTest::mouseClick(Child<QPushButton>(dialog, "btStart"), Qt::LeftButton);
        });
        return ChooseScanFolder(history);
    };
    // Picked in the tree: the folder "x ", not "x".
    EXPECT_EQ(scanFolder([&](QWidget& dialog) {
                  auto* shellTree = Child<QTreeWidget>(dialog, "shellTree");
                  // A failed ASSERT here only returns from the lambda; the expectation outside
                  // still checks the result.
                  ASSERT_NE(FolderTreeNodes::SelectFolder(*shellTree, tree.Path("x ")), nullptr);
              }),
              tree.Path("x "));
    // Typed: as typed when that folder exists, else without the blanks around it.
    const struct {
        std::string typed, used;
    } typed[] = {
        {tree.Path("x "), tree.Path("x ")},
        {"  " + tree.Path("x") + "  ", tree.Path("x")},
    };
    // "x " exists and is used as typed. "  x  " is not an existing folder, so it is trimmed to
    // "x".
    for (const auto& c : typed)
        EXPECT_EQ(
            scanFolder([&](QWidget& dialog) {
                Child<QComboBox>(dialog, "cbPath")->setEditText(QString::fromStdString(c.typed));
            }),
            c.used)
            << c.typed;

    // The destination picker: the folder picked in its tree.
    TShBrowse browse;
    browse.Caption = "Move files";
    // The initial folder ends in a blank; OK returns it unchanged.
    browse.InitialFolder = tree.Path("x ");
    WhenModal("frmShBrowse", [](QWidget& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(browse.Execute());
    EXPECT_EQ(browse.Folder, tree.Path("x "));
}

TEST_F(FolderPickers, RecentPathsHoldOnlyWhatTheListCanReadBack) {
    // Taken before the picks, since "rel/dir" is resolved against this folder.
    const std::string current = QDir::currentPath().toStdString();
    std::vector<std::string> history;
    // A path with the list's separator is scanned but not recorded; a relative one is made
    // absolute.
    prompt.textAnswers = {std::string("/data/a;b"), std::string("rel/dir")};
    // A path holding ";" is returned for the scan but left out of the history.
    EXPECT_EQ(ChooseScanFolder(history), "/data/a;b");
    // The relative answer is made absolute as the current folder plus "/rel/dir", and only that
    // one is recorded.
    EXPECT_EQ(ChooseScanFolder(history), current + "/rel/dir");
    EXPECT_EQ(history, std::vector<std::string>{current + "/rel/dir"});
}

}  // namespace
}  // namespace fscope
