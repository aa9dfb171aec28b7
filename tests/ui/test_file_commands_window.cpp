// The main window's file commands on a fixture folder, in a temporary home with its own trash:
// what each command does on disk and in the snapshot (rows, tree nodes, status bar), the shared
// messages, confirmations answered both ways, failures shown with their reasons and the entry
// kept, names refused, and the windows the commands open (with screenshots).

#include <sys/stat.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>

#include "WindowFixture.h"
#include "common/DesktopApps.h"
#include "dialogs/AddZipWindow.h"
#include "dialogs/PreviewWindow.h"
#include "fileops/FileCommands.h"
#include "mainwindow/commands/FileCommands.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/fileactions/EntryCommands.h"
#include "mainwindow/fileactions/OpenWithWindow.h"
#include "mainwindow/fileactions/PropertiesWindow.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "platform/ZipArchive.h"
#include "uikit/ActionTable.h"

namespace fscope::test {
namespace {

// Uses lstat, so a symbolic link counts as existing even when its target is gone; true exactly
// when the entry itself is present.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Binary mode writes the text byte for byte with no newline translation. The temporary stream
// closes at the end of the statement, so the file is complete on return; a file that cannot be
// opened is skipped without notice.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Renders the widget into a pixmap and saves it as a PNG named after `name` in the build tree's
// tests/ui folder. The save result is ignored, so a screenshot that cannot be written never fails
// a test.
void Screenshot(QWidget& window, const char* name) {
    window.grab().save(FSCOPE_BINARY_DIR "/tests/ui/" + QString(name) + ".png");
}

// findChild searches the whole dialog by object name. The ASSERT returns only from Click, not from
// the calling test, but the failure is still recorded.
void Click(QDialog& dialog, const char* button) {
    auto* found = dialog.findChild<QAbstractButton*>(button);
    ASSERT_NE(found, nullptr) << button;
    found->click();
}

// Each test starts from ScannedWindow's snapshot of the fixture. It answers questions through
// prompt_ and drives the windows the commands open through modals_ scripts.
class FileCommandsWindowTest : public MainWindowTest {
protected:
    // Resets the trash and launcher hooks a test may install, such as a trash that always fails or
    // a launcher that records into a local vector. Without this they would outlive the test and
    // the locals they capture.
    ~FileCommandsWindowTest() override {
        SetEntryTrash({});
        SetLauncher({});
    }

    // Where the trash in the temporary home keeps the content of a trashed entry, under its own
    // name.
    std::string Trashed(const std::string& name) const {
        return home_.Path(".local/share/Trash/files/" + name);
    }
    // Sorted, so comparisons do not depend on the explorer's display order.
    std::vector<std::string> RowNames(TfrmMain& window) const {
        std::vector<std::string> names;
        for (const TFoldInfo* item : window.ExplorerRows()) names.emplace_back(item->FName.view());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The names of the report node's folder nodes (populated by expanding).
    std::vector<std::string> TreeFolders(TfrmMain& window) const {
        TFolderTreeModel& model = window.TreeModel();
        const QModelIndex report = ReportNode(window);
        std::vector<std::string> names;
        // Only direct children of the report node are read, so nested folders such as beta's inner
        // folder never appear.
        for (int row = 0; row < model.rowCount(report); ++row)
            names.push_back(model.FolderOf(model.index(row, 0, report))->FName.str());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Clears first, so the selection ends up holding exactly `names`. Position n in ExplorerRows
    // is taken as row n of the list's model; names with no row are skipped without failing.
    void SelectRows(TfrmMain& window, const std::vector<std::string>& names) {
        auto* list = window.findChild<QTreeView*>("lvwFolders");
        list->clearSelection();
        for (const std::string& name : names) {
            // Re-read for each name, so the lookup always sees the current rows.
            const auto& rows = window.ExplorerRows();
            for (size_t n = 0; n < rows.size(); ++n)
                if (rows[n]->FName.view() == name)
                    list->selectionModel()->select(
                        list->model()->index(static_cast<int>(n), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Looks only at the report node's direct children. processEvents lets whatever reacts to the
    // new current node run before the test goes on, such as the explorer list and the selected
    // scope.
    void SelectTreeFolder(TfrmMain& window, const std::string& name) {
        TFolderTreeModel& model = window.TreeModel();
        auto* tree = window.findChild<QTreeView*>("tvwFolders");
        const QModelIndex report = ReportNode(window);
        for (int row = 0; row < model.rowCount(report); ++row) {
            const QModelIndex node = model.index(row, 0, report);
            if (model.FolderOf(node)->FName.view() == name) {
                tree->setCurrentIndex(node);
                QCoreApplication::processEvents();
                return;
            }
        }
        // FAIL returns from this helper only; the calling test continues with no folder selected.
        FAIL() << "no folder node " << name;
    }

    TTempHome home_;  // deleting moves files into a trash inside it
    // A second temporary tree, used as the destination for move, copy and zip and as the home of
    // the preview's sample files.
    TempTree elsewhere_;
};

TEST_F(FileCommandsWindowTest, DeleteToRecycleBinAsksThenTrashesAndTheSnapshotFollows) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    QAbstractItemModelTester tester(&window->ExplorerModel());
    SelectRows(*window, {"top.txt", "Alpha"});

    // First round answers No: the shared question and its caption are asked, and nothing leaves
    // disk or snapshot.
    prompt_.yesNoAnswers = {TAnswer::No};
    Trigger(*window, "actDelBin");
    EXPECT_EQ(prompt_.calls.back().text, kDeleteQuestion);
    EXPECT_EQ(prompt_.calls.back().caption, "WARNING!");
    EXPECT_TRUE(Exists(fixture_.Path("top.txt")));
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "beta", "top.txt"}));

    // Yes trashes both entries; Alpha goes with its contents, as a1.txt in the trash shows.
    prompt_.yesNoAnswers = {TAnswer::Yes};
    Trigger(*window, "actDelBin");
    EXPECT_FALSE(Exists(fixture_.Path("top.txt")));
    EXPECT_FALSE(Exists(fixture_.Path("Alpha")));
    EXPECT_TRUE(Exists(Trashed("top.txt")));
    EXPECT_TRUE(Exists(Trashed("Alpha/a1.txt")));
    EXPECT_EQ(RowNames(*window), std::vector<std::string>{"beta"});
    EXPECT_EQ(TreeFolders(*window), std::vector<std::string>{"beta"});
    // Only beta is left, with 2 MiB plus 10 bytes (2,097,152 + 10).
    EXPECT_EQ(window->ReportTotal(), 2 * 1024 * 1024 + 10);
    EXPECT_TRUE(prompt_.Messages().empty());

    // Clean Recycle Bin: No keeps the trash, Yes empties it.
    prompt_.yesNoAnswers = {TAnswer::No, TAnswer::Yes};
    // The first run takes the No answer, the second the Yes.
    Trigger(*window, "actReBin");
    EXPECT_TRUE(Exists(Trashed("top.txt")));
    Trigger(*window, "actReBin");
    EXPECT_FALSE(Exists(Trashed("top.txt")));
    // Emptying removes the trashed entries but keeps the trash's files folder itself.
    EXPECT_TRUE(Exists(home_.Path(".local/share/Trash/files")));
}

TEST_F(FileCommandsWindowTest, FailedOrVanishedEntriesAreSaidAndOnlyGoneOnesLeave) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Every trash attempt fails with this reason, so any entry still present is kept.
    SetEntryTrash([](const std::string&, std::string& error) {
        error = "Permission denied";
        return false;
    });
    ::unlink(fixture_.Path("top.txt").c_str());  // gone behind the program's back
    SelectRows(*window, {"top.txt", "Alpha"});
    prompt_.yesNoAnswers = {TAnswer::Yes};
    Trigger(*window, "actDelBin");
    const std::vector<std::string> messages = prompt_.Messages();
    // Exactly two messages in this order: the vanished note for top.txt, then the failure list
    // naming Alpha with its reason.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], kVanishedMessage);
    EXPECT_NE(messages[1].find("Alpha: Permission denied"), std::string::npos) << messages[1];
    // top.txt leaves the rows because it is gone from disk; Alpha stays because its trash failed.
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_TRUE(Exists(fixture_.Path("Alpha")));
}

TEST_F(FileCommandsWindowTest, SharedMessagesForNoRowsAndNoSelection) {
    // Filters and settings are written before Start, which opens a window with no report scanned.
    WriteFilters();
    WriteSettings(settingsEdit_);
    auto empty = Start();
    ASSERT_NE(empty, nullptr);
    // With no report at all, the delete command says so instead of asking.
    empty->FileCommands().DeleteSelectedItems();
    EXPECT_EQ(prompt_.Messages().back(), kNoReportMessage);
    // Destroys the empty window before the scanned one is created.
    empty.reset();

    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    prompt_.calls.clear();
    TFileCommands& files = window->FileCommands();
    // Calls each command through a member pointer while nothing is selected.
    for (auto command : {&TFileCommands::OpenWith, &TFileCommands::FilePreview,
                         &TFileCommands::DeleteSelectedItems, &TFileCommands::Properties,
                         &TFileCommands::Rename, &TFileCommands::CopySelectedItems}) {
        (files.*command)();
        EXPECT_EQ(prompt_.Messages().back(), kNoSelectionMessage);
    }
    // Six messages: the no-report message was cleared from prompt_.calls, and each command added
    // exactly one.
    EXPECT_EQ(prompt_.Messages().size(), 6u);
    // None of the commands opened a window.
    EXPECT_TRUE(modals_.Shown().empty());
}

TEST_F(FileCommandsWindowTest, DelActsOnlyOnTheListThatHasTheFocus) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    SelectRows(*window, {"top.txt"});
    auto* tree = window->findChild<QTreeView*>("tvwFolders");
    auto* list = window->findChild<QTreeView*>("lvwFolders");
    tree->setFocus();
    // With the tree focused, Delete neither asks nor deletes, although a list row is selected.
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_TRUE(prompt_.calls.empty());
    EXPECT_TRUE(Exists(fixture_.Path("top.txt")));
    list->setFocus();
    prompt_.yesNoAnswers = {TAnswer::Yes};
    // The same key with the list focused asks, and the Yes answer trashes top.txt.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_FALSE(Exists(fixture_.Path("top.txt")));
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "beta"}));
}

TEST_F(FileCommandsWindowTest, TreeDeleteTrashesTheFolderAndShowsItsParent) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    SelectTreeFolder(*window, "beta");
    // Checked first, so the later Report scope shows a change.
    ASSERT_EQ(window->SelectedScope(), TScope::Folder);
    prompt_.yesNoAnswers = {TAnswer::Yes};
    Trigger(*window, "actTreeDelete");
    EXPECT_EQ(prompt_.calls.front().text,
              "Are you sure to delete selected folder to Recycle bin ?");
    EXPECT_FALSE(Exists(fixture_.Path("beta")));
    // After the deletion the scope moves to the report, showing the deleted folder's parent.
    EXPECT_EQ(window->SelectedScope(), TScope::Report);
    EXPECT_EQ(TreeFolders(*window), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "top.txt"}));
    // The report's totals lost the 2 MB file: 3 x 1000 + 500 bytes are left.
    EXPECT_EQ(window->ReportTotal(), 3500);
}

TEST_F(FileCommandsWindowTest, RenameInPlaceNeverReplacesAndRefusesBadNames) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    TExplorerModel& model = window->ExplorerModel();
    // Maps a name to its explorer model index through ExplorerRows' positions; an invalid index
    // when no row has that name.
    auto rowOf = [&](const std::string& name) {
        const auto& rows = window->ExplorerRows();
        for (size_t n = 0; n < rows.size(); ++n)
            if (rows[n]->FName.view() == name) return model.index(static_cast<int>(n), 0);
        return QModelIndex();
    };
    // F2 opens the editor on the selected row.
    SelectRow(*window, "top.txt");
    Trigger(*window, "actRename");
    auto* list = window->findChild<QTreeView*>("lvwFolders");
    // The line edit the view creates as its item editor once the rename starts.
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("notes.txt");
    // Return commits the edit, which goes through the model's setData like the direct calls below.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Exists(fixture_.Path("notes.txt")));
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "beta", "notes.txt"}));

    // A folder's tree node follows its new name.
    EXPECT_TRUE(model.setData(rowOf("beta"), "gamma"));
    QCoreApplication::processEvents();
    EXPECT_EQ(TreeFolders(*window), (std::vector<std::string>{"Alpha", "gamma"}));

    const std::pair<const char*, const char*> refused[] = {
        {"Alpha", "exists"}, {"../out.txt", "/"}, {"..", ".."}, {"a/b", "/"}, {".", "."}};
    // Each refused name makes setData return false and produces exactly one non-empty message.
    for (const auto& [name, why] : refused) {
        prompt_.calls.clear();
        EXPECT_FALSE(model.setData(rowOf("notes.txt"), name)) << name;
        ASSERT_EQ(prompt_.Messages().size(), 1u) << name;
        EXPECT_FALSE(prompt_.Messages()[0].empty());
    }
    // After the refusals nothing was renamed, replaced or written outside the folder.
    EXPECT_TRUE(Exists(fixture_.Path("notes.txt")));
    EXPECT_TRUE(Exists(fixture_.Path("Alpha/a1.txt")));
    EXPECT_FALSE(Exists(elsewhere_.Path("out.txt")));
}

TEST_F(FileCommandsWindowTest, NewFolderIsEmptyAndNamesAreChecked) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    const double totalBefore = window->ReportTotal();
    // Four answers for four runs: a blank name, an existing name, a name with "/", and a valid
    // one.
    prompt_.textAnswers = {"   ", "Alpha", "../up", "gamma"};
    for (int n = 0; n < 4; ++n) Trigger(*window, "actNewFolder");
    const std::vector<std::string> messages = prompt_.Messages();
    ASSERT_EQ(messages.size(), 2u);  // blanks do nothing; an existing name and "/" are refused
    // rfind from position 0 equals 0 only when the message starts with the text.
    EXPECT_EQ(messages[0].rfind("Folder cannot be created !", 0), 0u);
    EXPECT_EQ(messages[1].rfind("Folder cannot be created !", 0), 0u);
    EXPECT_FALSE(Exists(fixture_.Path("../up")));
    EXPECT_TRUE(Exists(fixture_.Path("gamma")));
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "beta", "gamma", "top.txt"}));
    // A new folder adds nothing to the report's total, and its own size is 0.
    EXPECT_EQ(window->ReportTotal(), totalBefore);
    for (const TFoldInfo* item : window->ExplorerRows())
        if (item->FName.view() == "gamma") {
            EXPECT_EQ(item->FSize, 0);
        }
}

TEST_F(FileCommandsWindowTest, MoveAsksOnConflictsAndASkippedEntryStays) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // A 7-byte top.txt already at the destination makes the move conflict for that file.
    elsewhere_.File("top.txt", 7);  // the conflict
    SelectRows(*window, {"top.txt", "Alpha"});
    prompt_.textAnswers = {elsewhere_.Root()};
    prompt_.yesNoAnswers = {TAnswer::Yes};
    bool sawProgress = false;
    // Runs while the conflict question is open: the progress window must be visible at that
    // moment, and the answer is Skip.
    modals_.Script("dlgConflict", [&](QDialog& question) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "frmCopyProgress" && top->isVisible()) {
                sawProgress = true;
                Screenshot(*top, "copy_progress");
            }
        Click(question, "btnSkip");
    });
    Trigger(*window, "actMove");
    EXPECT_TRUE(sawProgress);
    // The second recorded prompt is the move confirmation.
    EXPECT_NE(prompt_.calls[1].text.find("Are you sure to move selected item(s) to "),
              std::string::npos);
    // The skipped file stays in the folder, while Alpha moved wholly with its files.
    EXPECT_TRUE(Exists(fixture_.Path("top.txt")));
    EXPECT_TRUE(Exists(elsewhere_.Path("Alpha/a3.log")));
    EXPECT_FALSE(Exists(fixture_.Path("Alpha")));
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"beta", "top.txt"}));
    ASSERT_EQ(prompt_.Messages().size(), 1u);
    // The single message names the skipped entry.
    EXPECT_NE(prompt_.Messages()[0].find("top.txt: Skipped"), std::string::npos);

    // Copy changes nothing of the report; Overwrite replaces the copy there.
    SelectRows(*window, {"top.txt"});
    prompt_.textAnswers = {elsewhere_.Root()};
    prompt_.yesNoAnswers = {TAnswer::Yes};
    // This time the conflict is answered with Overwrite.
    modals_.Script("dlgConflict", [](QDialog& question) { Click(question, "btnOverwrite"); });
    Trigger(*window, "actCopy");
    struct stat st;
    ASSERT_EQ(::stat(elsewhere_.Path("top.txt").c_str(), &st), 0);
    // 500 bytes is the fixture's top.txt, so the 7-byte file was replaced.
    EXPECT_EQ(st.st_size, 500);
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"beta", "top.txt"}));
}

TEST_F(FileCommandsWindowTest, AddToZipPacksTheOptionsAndDeletesOnlyWhatWasPacked) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // Made after the scan and not selected, so it takes no part in the archive.
    fixture_.File(".hidden.txt", 3);
    SelectRows(*window, {"beta", "top.txt"});
    const std::string archive = elsewhere_.Path("out.zip");
    prompt_.textAnswers = {archive};
    prompt_.yesNoAnswers = {TAnswer::Yes};
    modals_.Script("frmAddZip", [](QDialog& dialog) {
        auto* files = dialog.findChild<QTreeWidget*>("lvwFiles");
        // The dialog lists the two selected entries. Subfolders start checked and are switched
        // off, and deleting after packing is switched on.
        EXPECT_EQ(files->topLevelItemCount(), 2);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbSFP")->isChecked());
        dialog.findChild<QCheckBox*>("cbSFP")->setChecked(false);
        dialog.findChild<QCheckBox*>("cbDelFiles")->setChecked(true);
        Screenshot(dialog, "add_to_zip");
        Click(dialog, "btnZip");
    });
    Trigger(*window, "actAddZip");
    std::vector<std::string> members = TZipReader(archive).MemberNames();
    std::sort(members.begin(), members.end());
    // Without subfolders, beta gives its own files only; names are relative to the folder shown.
    EXPECT_EQ(members, (std::vector<std::string>{"beta/", "beta/big.bin", "top.txt"}));
    EXPECT_EQ(prompt_.Messages().front(), "Created new ZIP file : " + archive);
    // Only packed files are deleted: top.txt and beta/big.bin go, and beta's inner folder stays.
    EXPECT_FALSE(Exists(fixture_.Path("top.txt")));
    EXPECT_FALSE(Exists(fixture_.Path("beta/big.bin")));
    EXPECT_TRUE(Exists(fixture_.Path("beta/inner/deep.txt")));  // not packed, not deleted
    // beta keeps its row because it still holds the unpacked inner folder.
    EXPECT_EQ(RowNames(*window), (std::vector<std::string>{"Alpha", "beta"}));
}

TEST_F(FileCommandsWindowTest, PropertiesOfARowAndOfTheTreesNode) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    SelectRow(*window, "top.txt");
    // Value reads the field shown beside the given caption.
    modals_.Script("frmProperties", [](QDialog& dialog) {
        auto& properties = static_cast<TfrmProperties&>(dialog);
        EXPECT_EQ(properties.Value("Name:"), "top.txt");
        EXPECT_EQ(properties.Value("Size:"), "500 bytes");
        EXPECT_EQ(properties.Value("Owner:"), "root");
        EXPECT_TRUE(properties.Value("Permissions:").startsWith("rw"));
        EXPECT_FALSE(properties.Value("Modified:").isEmpty());
        Screenshot(dialog, "properties");
    });
    Trigger(*window, "actProp");
    // Replaces the row's script for the tree's node. The size adds beta's 2,097,152 + 10, Alpha's
    // 3,000 and top.txt's 500: 2,100,662 bytes.
    modals_.Script("frmProperties", [](QDialog& dialog) {
        auto& properties = static_cast<TfrmProperties&>(dialog);
        EXPECT_EQ(properties.Value("Contains:"), "6 Files, 3 Folders");
        EXPECT_TRUE(properties.Value("Size:").contains("2,100,662 bytes"));
    });
    Trigger(*window, "actTreeProp");
    // One Properties window per command.
    EXPECT_EQ(modals_.Shown().size(), 2u);
}

TEST_F(FileCommandsWindowTest, OpenWithListsTheTypesApplicationsAndStartsAnArgumentVector) {
    // Desktop entries placed in the temporary home, where the application lookup reads them.
    home_.Folder(".local/share/applications");
    WriteText(home_.Path(".local/share/applications/fake-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Fake Editor\n"
              "Exec=fake-editor --open %f\nMimeType=text/plain;\n");
    WriteText(home_.Path(".local/share/applications/fake-viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Fake Viewer\n"
              "Exec=\"fake viewer\" %U\nMimeType=image/png;\n");
    // The user's choice comes first, whatever else the system registers for text.
    WriteText(config_.Path("mimeapps.list"),
              "[Default Applications]\ntext/plain=fake-editor.desktop;\n");
    std::vector<std::vector<std::string>> started;
    // Records each argument vector instead of starting a process, and reports success.
    SetLauncher([&started](const std::vector<std::string>& arguments, std::string&) {
        started.push_back(arguments);
        return true;
    });
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    SelectRow(*window, "top.txt");
    // The user's default for text comes first, and the image-only viewer is not offered. Accept
    // opens the file with the selected entry.
    modals_.Script("frmOpenWith", [](QDialog& dialog) {
        auto* apps = dialog.findChild<QListWidget*>("lvwApps");
        ASSERT_GE(apps->count(), 1);
        EXPECT_EQ(apps->item(0)->text(), "Fake Editor");
        EXPECT_TRUE(apps->findItems("Fake Viewer", Qt::MatchExactly).isEmpty());  // not for text
        Screenshot(dialog, "open_with");
        dialog.accept();
    });
    Trigger(*window, "actOpenWith");
    // A typed command replaces the list choice.
    modals_.Script("frmOpenWith", [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("edCommand")->setText("my-tool \"two words\" ; rm -rf x");
        dialog.accept();
    });
    Trigger(*window, "actOpenWith");
    const std::string path = fixture_.Path("top.txt");
    ASSERT_EQ(started.size(), 2u);
    // The entry's %f field becomes the file's path; its other arguments are kept as written.
    EXPECT_EQ(started[0], (std::vector<std::string>{"fake-editor", "--open", path}));
    // Typed text is split into arguments, never given to a shell.
    EXPECT_EQ(started[1],
              (std::vector<std::string>{"my-tool", "two words", ";", "rm", "-rf", "x", path}));
    // Folders are not opened with an application.
    SelectRow(*window, "Alpha");
    // A folder row opens no window, so only the two earlier ones were shown.
    Trigger(*window, "actOpenWith");
    EXPECT_EQ(modals_.Shown().size(), 2u);
}

TEST_F(FileCommandsWindowTest, PreviewShowsTextImagesAndHexAndNeverOpensAFifo) {
    // One image is saved with an upper-case extension, so image detection must not depend on the
    // extension's case.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(elsewhere_.Path("picture.PNG")), "PNG"));
    ASSERT_TRUE(image.save(QString::fromStdString(elsewhere_.Path("photo.jpg")), "JPEG"));
    WriteText(elsewhere_.Path("notes.txt"), "first line\nsecond line\n");
    // The explicit length of 6 is needed because the bytes start with a NUL, where the const char*
    // constructor would stop.
    WriteText(elsewhere_.Path("data.bin"), std::string("\x00\x01\x02"
                                                       "ABC",
                                                       6));
    // A named pipe; the preview must not open it, and reports the mode "none".
    ASSERT_EQ(::mkfifo(elsewhere_.Path("pipe").c_str(), 0600), 0);
    const std::pair<const char*, const char*> cases[] = {{"notes.txt", "text"},
                                                         {"picture.PNG", "image"},
                                                         {"photo.jpg", "image"},
                                                         {"data.bin", "hex"},
                                                         {"pipe", "none"}};
    for (const auto& [name, mode] : cases) {
        // Constructed directly, without the command, to check each kind of file.
        TfrmPreview preview(elsewhere_.Path(name), nullptr);
        EXPECT_EQ(preview.Mode(), mode) << name;
        EXPECT_EQ(preview.windowTitle(), QString("File Preview - ") + name);
        if (std::string(name) == "notes.txt") {
            EXPECT_EQ(preview.TextView().toPlainText(), "first line\nsecond line\n");
            // Accepts a monospaced font either as requested or as resolved by the font system.
            EXPECT_TRUE(preview.TextView().font().fixedPitch() ||
                        QFontInfo(preview.TextView().font()).fixedPitch());
        }
        if (std::string(name) == "data.bin") {
            // The hex view starts each line with an eight-digit offset, followed by the bytes.
            EXPECT_TRUE(preview.TextView().toPlainText().startsWith("00000000  00 01 02 41 42 43"))
                << preview.TextView().toPlainText().toStdString();
        }
        if (std::string(name) == "photo.jpg" || std::string(name) == "notes.txt") {
            // Shown only for the two screenshots; the other cases are checked unshown.
            preview.show();
            QCoreApplication::processEvents();
            Screenshot(preview,
                       std::string(name) == "photo.jpg" ? "preview_image" : "preview_text");
        }
    }

    // Through the command: a file row opens the window, Esc closes it.
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    SelectRow(*window, "top.txt");
    modals_.Script("frmPreview", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "File Preview - top.txt");
        // Esc closes the preview and hides it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    Trigger(*window, "actFilePrev");
    // Only the preview window was opened through the command.
    EXPECT_EQ(modals_.Shown(), std::vector<std::string>{"frmPreview"});
}

}  // namespace
}  // namespace fscope::test

namespace fscope::test {
namespace {

// The File Viewer's file commands are the main window's: a delete there trashes the file, the
// viewer drops its row and the main window's lists follow; Properties opens the same window.
TEST_F(FileCommandsWindowTest, FileViewerDeletesThroughTheSharedCommands) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    const double totalBefore = window->ReportTotal();
    std::vector<std::string> viewerRows;
    std::vector<std::string> shown;
    modals_.Script("frmProperties", [&](QDialog&) { shown.push_back("frmProperties"); });
    // Runs while the File Viewer is open: it selects top.txt in the viewer's own list, then fires
    // the viewer's Properties and Delete actions.
    modals_.Script("frmView", [&](QDialog& dialog) {
        auto& viewer = static_cast<TfrmView&>(dialog);
        auto* list = viewer.findChild<QTreeView*>("lvwFolders");
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data().toString() == "top.txt")
                list->selectionModel()->select(
                    list->model()->index(row, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(viewer.SelectedEntries().size(), 1u);
        viewer.Actions().Action("actProp")->trigger();
        // Set just before the delete, since that confirmation is asked inside the viewer.
        prompt_.yesNoAnswers = {TAnswer::Yes};
        viewer.Actions().Action("actDelBin")->trigger();
        // Read while the viewer is still open, after the delete has removed its row.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            viewerRows.push_back(list->model()->index(row, 0).data().toString().toStdString());
    });
    Trigger(*window, "actAllFiles");
    EXPECT_EQ(shown, std::vector<std::string>{"frmProperties"});
    EXPECT_TRUE(Exists(Trashed("top.txt")));
    EXPECT_FALSE(Exists(fixture_.Root() + "top.txt"));
    EXPECT_EQ(std::count(viewerRows.begin(), viewerRows.end(), "top.txt"), 0);
    // Five rows remain, the fixture's other files.
    EXPECT_EQ(viewerRows.size(), 5u);  // the other files of the fixture
    // The report's total drops by top.txt's 500 bytes.
    EXPECT_DOUBLE_EQ(window->ReportTotal(), totalBefore - 500);
}

}  // namespace
}  // namespace fscope::test
