// The pictures of the user guide (help/index.html), taken from the program itself after a scan
// of a fixed in-memory tree, so they can be made again whenever the windows change:
//   tools/make-guide-screenshots
// writes them into help/images/. Run as a plain test, they go to the build folder; the test also
// checks that every picture the guide shows is one this program takes and is in help/images/.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <set>

#include "FakeEntrySource.h"
#include "WindowFixture.h"
#include "dialogs/FolderBrowser.h"
#include "history/OpenStore.h"
#include "mainwindow/commands/ListCommands.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/foldertree/FolderTreeView.h"
#include "mainwindow/gap/ExplainGapWindow.h"
#include "mainwindow/history/HistoryTab.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "mainwindow/treemap/TreemapPanel.h"
#include "mainwindow/treemap/TreemapView.h"
#include "uikit/ActionTable.h"
#include "workspace/HistoryWorker.h"

namespace fscope::test {
namespace {

// The folder the pictures go to: $FSCOPE_GUIDE_SHOTS when set, else the build folder.
QString ShotFolder() {
    // qgetenv gives an empty array both when the variable is unset and when it is set to nothing,
    // so either case falls back to the build folder, whose path FSCOPE_BINARY_DIR pastes in as a
    // string literal.
    const QByteArray chosen = qgetenv("FSCOPE_GUIDE_SHOTS");
    return chosen.isEmpty() ? QString(FSCOPE_BINARY_DIR "/tests/ui/guide") : QString(chosen);
}

// The pictures this program takes, by file name.
const std::vector<std::string>& ShotNames() {
    // These names are the one record of which pictures exist: the first test checks each was
    // written, and the guide test demands that the set of images the HTML shows equals this set. A
    // new picture in the guide therefore needs its name here and a Save call in the screenshot
    // test.
    static const std::vector<std::string> names = {"main-window.png",
                                                   "folder-browser.png",
                                                   "getting-started.png",
                                                   "about.png",
                                                   "options-general.png",
                                                   "options-units.png",
                                                   "options-exclude.png",
                                                   "options-filters.png",
                                                   "options-misc.png",
                                                   "options-columns.png",
                                                   "options-export.png",
                                                   "options-history.png",
                                                   "report-file-types.png",
                                                   "report-file-size.png",
                                                   "report-custom-types.png",
                                                   "file-viewer.png",
                                                   "custom-search.png",
                                                   "content-duplicates.png",
                                                   "treemap.png",
                                                   "changes.png",
                                                   "history.png",
                                                   "explain-gap.png"};
    return names;
}

// mkpath also succeeds when the folder already exists, so calling it on every save is harmless.
void Save(QWidget& widget, const std::string& name) {
    QDir().mkpath(ShotFolder());
    const QString path = ShotFolder() + "/" + QString::fromStdString(name);
    // A failed save is reported with its path but does not stop the test, so the remaining
    // pictures are still taken.
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// Adds to MainWindowTest a fake entry source for the scans and a history store in a temporary
// folder; both are prepared before Start so the window finds them.
class GuideScreenshots : public MainWindowTest {
protected:
    // The Explain the Gap window over an explanation of a root file system as a desktop's
    // typically reads: a deleted log file still held open makes most of the difference.
    static void ExplainGapWindow(QWidget& owner) {
        // The explanation is built by hand rather than measured, so the picture reads the same on
        // every machine.
        TGapExplanation e;
        e.ok = true;
        e.folder = "/";
        e.mountPoint = "/";
        e.device = "/dev/nvme0n1p2";
        e.fileSystem = "ext4";
        // Every figure below derives from these five; used minus found gives 48,318,382,080 -
        // 38,762,102,784 = 9,556,279,296 bytes for the Difference row.
        const int64_t used = 48'318'382'080, found = 38'762'102'784, held = 8'589'934'592,
                      folders = 965'103'616, resize = 4096;
        // The returned reference lets a caller fill a row's items, but it is used only before the
        // next call, since another emplace_back may move the rows already in the vector.
        auto row = [&](TGapPart part, const char* caption, bool counted, int64_t bytes,
                       const char* note) -> TGapRow& {
            return e.rows.emplace_back(MakeGapRow(part, caption, counted, bytes, note));
        };
        row(TGapPart::DfUsed, "Used (df)", false, used, "as df -B1 shows it");
        row(TGapPart::FoundByScan, "Found by the scan", false, found,
            "1,204,377 files' size on disk");
        row(TGapPart::Difference, "Difference", false, used - found, "taken apart below");
        // The rows passed true as counted are the parts of the difference; those passed false are
        // shown for context and stay out of the sum.
        row(TGapPart::FolderBlocks, "Folders' own blocks", true, folders,
            "235,621 folders: their listings take blocks the report gives no size");
        row(TGapPart::UnreadableFolders, "Folders that could not be read", true, 0, "");
        TGapRow& other = row(TGapPart::OtherFileSystems, "Other file systems mounted inside", false,
                             6'291'456, "left out of the scan's figure");
        other.items = {{"/boot/efi", 6'291'456, "vfat /dev/nvme0n1p1, df used 6291456"},
                       {"/proc", 0, "proc proc"},
                       {"/run", 0, "tmpfs tmpfs"}};
        TGapRow& open = row(TGapPart::OpenDeletedFiles, "Deleted files still open", true, held,
                            "their blocks are freed when the last holder closes them");
        open.items = {{"/var/log/app-server/debug.log", held, "held open by app-server (1318)"}};
        TGapRow& under = row(TGapPart::UnderMountPoints, "Hidden under mount points", true, 0,
                             "files in the folders other file systems are mounted over");
        under.items = {{"/boot/efi", 0, ""}, {"/proc", 0, ""}, {"/run", 0, ""}};
        row(TGapPart::ReservedBlocks, "Reserved blocks", false, 2'684'354'560,
            "free blocks only root may use; not part of the difference");
        TGapRow& metadata = row(TGapPart::Metadata, "File-system metadata", true, resize,
                                "estimate: what ext4 keeps in blocks counted as used");
        metadata.estimate = true;
        metadata.items = {{"journal", 1'073'741'824, "from the superblock"},
                          {"inode tables", 1'677'721'600, "6553600 inodes of 256 bytes"},
                          {"resize inode's index block", 4096, "counted in used"}};
        // The remainder after the non-zero counted rows: 9,556,279,296 - 965,103,616 -
        // 8,589,934,592 - 4,096 = 1,236,992 bytes, so all counted rows add up exactly to the
        // Difference row.
        row(TGapPart::Unexplained, "Unexplained", true, used - found - folders - held - resize,
            "what none of the parts above accounts for");
        // The explanation is moved into the window, so e must not be used after this line.
        TfrmExplainGap window(std::move(e), "", &owner);
        window.show();
        // Lets the shown window lay itself out before its rendering is grabbed.
        QCoreApplication::processEvents();
        Save(window, "explain-gap.png");
    }

    // A home folder of a few kinds of files, always the same.
    std::unique_ptr<TfrmMain> ScannedHome() {
        // Fixed names and sizes keep the figures in the pictures the same on each run;
        // partial.part adds an empty file.
        source_.AddFile("Documents/report-2023.pdf", 2'400'000);
        source_.AddFile("Documents/letters/to-bank.odt", 48'000);
        source_.AddFile("Documents/notes.txt", 5'200);
        source_.AddFile("Music/album/01-intro.flac", 28'000'000);
        source_.AddFile("Music/album/02-theme.flac", 31'500'000);
        source_.AddFile("Pictures/holiday/beach.jpg", 4'100'000);
        source_.AddFile("Pictures/holiday/hills.jpg", 3'800'000);
        source_.AddFile("Pictures/scan.png", 900'000);
        source_.AddFile("Videos/birthday.mp4", 412'000'000);
        source_.AddFile("Downloads/installer.tar.gz", 96'000'000);
        source_.AddFile("Downloads/old-draft.bak", 12'000);
        source_.AddFile("Downloads/partial.part", 0);
        source_.AddFile(".cache/thumbnails/a.png", 20'000);
        source_.AddFile("todo.txt", 700);
        WriteFilters();
        // An example on the Exclude page of the Options.
        WriteSettings([this](TOptions& options) {
            // The fixture's own edits run first and these lines override them; HistoryStore points
            // the window at the temporary store that RecordHomeHistory fills.
            settingsEdit_(options);
            options.Reginfo.ExPaths = "/home/me/.cache/|";
            options.Reginfo.ExFiles = "*.tmp|Thumbs.db|";
            options.Reginfo.HistoryStore = historyStore_;
        });
        // Recorded before the window starts and scans, so the store already holds the snapshots
        // when the History tab is shown.
        RecordHomeHistory();
        auto window = Start();
        if (!window) return nullptr;
        // The fake source is set before ScanPath so that the scan lists the files added above.
        window->SetEntrySource(&source_);
        window->ScanCommands().ScanPath("/home/me/");
        WaitForScan(*window);
        // A fixed size keeps each picture's dimensions the same between runs.
        window->resize(1100, 680);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // Nine snapshots of the home folder four days apart from 2026-11-02: the videos grow, the
    // downloads come and go.
    void RecordHomeHistory() {
        const auto store = OpenHistoryStore(historyStore_);
        // kStart is the first snapshot's time in seconds; each later snapshot is n * 4 * 86400
        // seconds after it.
        constexpr int64_t kStart = 1793620800, kMB = 1'000'000;
        for (int64_t n = 0; n < 9; ++n) {
            // For n = 3: videos = (100 + 9 * 20) MB = 280 MB, downloads = 0 since 3 % 3 is 0,
            // pictures = 11 MB, documents = 2,000,003 bytes. Downloads cycle 0, 40, 80 MB.
            const int64_t videos = (100 + n * n * 20) * kMB, downloads = (n % 3) * 40 * kMB,
                          pictures = (8 + n) * kMB, music = 60 * kMB, documents = 2 * kMB + n;
            // The second figure adds 4096 bytes per file to the size; an empty name gives the root
            // "/home/me/" itself.
            const auto folder = [](const char* name, int64_t size, int64_t files) {
                return TRecordedFolder{std::string("/home/me/") + name,
                                       {size, size + files * 4096, files, 1}};
            };
            store->Record(
                {"desktop",
                 "3.4",
                 kStart + n * 4 * 86400,
                 {folder("", videos + downloads + pictures + music + documents, 40 + n),
                  folder("Documents/", documents, 3), folder("Downloads/", downloads, n % 3),
                  folder("Music/", music, 12), folder("Pictures/", pictures, 8 + n),
                  folder("Videos/", videos, 1 + n / 2)},
                 {}});
        }
    }

    TFakeEntrySource source_;
    TempTree history_;
    // Declared after history_ on purpose: members initialise in declaration order, and this
    // initialiser calls history_.Path.
    std::string historyStore_ = history_.Path("history.db");
};

TEST_F(GuideScreenshots, TakeEveryPictureOfTheGuide) {
    auto window = ScannedHome();
    ASSERT_NE(window, nullptr);
    // Exactly one report after the first scan; ShowReport below relies on front() being that
    // report.
    ASSERT_EQ(window->ReportList().size(), 1u);
    Save(*window, "main-window.png");

    std::vector<std::string> history{"/home/me", "/srv/data"};
    // Given the same fake source as the scan, so the browser lists the fake tree.
    TfrmFoldBrow browser(history, source_, window.get());
    browser.show();
    QCoreApplication::processEvents();
    Save(browser, "folder-browser.png");
    browser.hide();

    // Each script is registered before its Trigger, because the dialog opens modally inside the
    // trigger and the script is what grabs it.
    modals_.Script("frmTip", [](QDialog& d) { Save(d, "getting-started.png"); });
    Trigger(*window, "actGetStart");
    modals_.Script("frmAbout", [](QDialog& d) { Save(d, "about.png"); });
    Trigger(*window, "actAbout");

    modals_.Script("frmOptions", [](QDialog& d) {
        // The History page with the example of a fleet's store rather than the test's file.
        d.findChild<QLineEdit*>("edHistoryStore")->setText("service=fleet");
        auto* tree = d.findChild<QTreeWidget*>("tvwOptions");
        const char* pages[] = {"general", "units",   "exclude", "filters",
                               "misc",    "columns", "export",  "history"};
        // Page n is the nth top-level item of tvwOptions, so the names in pages must follow the
        // tree's order; nothing here checks that they do.
        for (int n = 0; n < 8; ++n) {
            tree->setCurrentItem(tree->topLevelItem(n));
            QCoreApplication::processEvents();
            Save(d, std::string("options-") + pages[n] + ".png");
        }
    });
    Trigger(*window, "actOptions");

    const std::pair<TReportKind, const char*> tabs[] = {
        {TReportKind::FileTypes, "report-file-types.png"},
        {TReportKind::Size, "report-file-size.png"},
        {TReportKind::Sp, "report-custom-types.png"}};
    for (const auto& [kind, name] : tabs) {
        window->Pages().setCurrentWidget(&window->ReportTabs().Tab(kind));
        QCoreApplication::processEvents();
        Save(*window, name);
    }
    // Back to the File Explorer, since the treemap is shown below it.
    window->Pages().setCurrentWidget(&window->ExplorerTab());

    // The treemap below the File Explorer, one file selected.
    window->resize(1100, 820);
    // actTreemap toggles the map: the second trigger further down hides it again.
    Trigger(*window, "actTreemap");
    TTreemapView& map = window->Treemap()->View();
    // The map's picture is built in the background; this waits up to five seconds for it to be
    // ready.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map.Pending() && !map.Picture().isNull(); }, 5000));
    // A click on a file: its folder selected in the tree, its row in the File Explorer.
    const TFoldInfo* music = nullptr;
    for (const TFoldInfo* row : window->ExplorerRows())
        if (row->FName == "Music") music = row;
    ASSERT_NE(music, nullptr);
    const TFoldInfo* theme = nullptr;
    // Music holds only the album folder, so element 0 of its items is the album, whose files are
    // searched.
    for (const TFoldInfo* file : *(*music->FItems)[0]->FItems)
        if (file->FName == "02-theme.flac") theme = file;
    ASSERT_NE(theme, nullptr);
    // CentreOf gives a point inside the file's rectangle, so the click lands on that file.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.CentreOf(theme));
    // The window's layout may have moved the map a little: its picture is made again.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map.Pending(); }, 5000));
    QCoreApplication::processEvents();
    Save(*window, "treemap.png");
    Trigger(*window, "actTreemap");
    // Returns to the first report and the usual size before the dialogs that follow.
    window->ShowReport(window->ReportList().front().get());
    window->resize(1100, 680);

    modals_.Script("frmView", [](QDialog& d) {
        d.resize(1000, 420);
        d.show();
        QCoreApplication::processEvents();
        Save(d, "file-viewer.png");
    });
    // The file viewer opens from this command; the frmView script just above grabs it.
    window->ListCommands().SpecialFiles("BIG");
    modals_.Script("frmSearch", [](QDialog& d) { Save(d, "custom-search.png"); });
    Trigger(*window, "actCustScan");

    // A week later: a video added, another grown, the installer and the letters gone; the new
    // scan compared with the first.
    source_.AddFile("Videos/trip.mp4", 1'250'000'000);
    // Adding a name that already exists changes its size, here from 412 MB to 530 MB.
    source_.AddFile("Videos/birthday.mp4", 530'000'000);
    source_.AddFile("Pictures/holiday/lake.jpg", 4'600'000);
    source_.Remove("Downloads/installer.tar.gz");
    source_.Remove("Documents/letters");
    // The second scan adds a second report, so the compare dialog has more than one row to pick
    // from.
    window->ScanCommands().ScanPath("/home/me/");
    WaitForScan(*window);
    modals_.Script("frmCompareWith", [](QDialog& d) {
        d.findChild<QListWidget*>("lvwCompareWith")->setCurrentRow(1);
        d.accept();
    });
    Trigger(*window, "actCompare");
    // Expanded so that nested changes appear in the picture.
    window->findChild<QTreeView*>("tvwChanges")->expandAll();
    QCoreApplication::processEvents();
    Save(*window, "changes.png");
    window->TreePanel().Tree().setCurrentIndex(ReportNode(*window));
    window->Pages().setCurrentWidget(&window->HistoryTab());
    // A fixed three rounds of waiting for the worker and then running the event loop; the count is
    // not tied to any condition.
    for (int round = 0; round < 3; ++round) {
        window->HistoryTab().Worker().WaitForIdle();
        QCoreApplication::processEvents();
    }
    Save(*window, "history.png");
    // Same Content reads the files themselves: a small real tree, always at the same place.
    const std::string home = "/tmp/fscope-guide-duplicates/";
    if (std::filesystem::exists(home)) RemoveTree(home);
    // Files with the same size and seed get the same bytes: three copies of the beach picture, two
    // of the intro, and report.pdf with report-final.pdf; report-draft.pdf has their size but
    // another seed, so it differs.
    const std::tuple<const char*, size_t, char> files[] = {
        {"Pictures/holiday/beach.jpg", 410'000, 'b'},
        {"Downloads/beach (1).jpg", 410'000, 'b'},
        {"Phone/DCIM/IMG_0412.jpg", 410'000, 'b'},
        {"Music/01-intro.flac", 2'800'000, 'm'},
        {"Backup/Music/01-intro.flac", 2'800'000, 'm'},
        {"Documents/report.pdf", 240'000, 'r'},
        {"Documents/report-final.pdf", 240'000, 'r'},
        {"Documents/report-draft.pdf", 240'000, 'd'},
        {"Documents/notes.txt", 5'200, 'n'}};
    for (const auto& [name, size, seed] : files) {
        const std::filesystem::path path = home + name;
        std::filesystem::create_directories(path.parent_path());
        std::string bytes(size, '\0');
        // Byte n is seed + n % 97, so the pattern repeats every 97 bytes and depends only on seed
        // and size.
        for (size_t n = 0; n < size; ++n) bytes[n] = static_cast<char>(seed + n % 97);
        // The temporary stream closes at the end of this statement, so each file is complete
        // before the scan.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Without the fake source the scan reads the files just written on disk.
    window->SetEntrySource(nullptr);
    window->ScanCommands().ScanPath(home);
    WaitForScan(*window);
    // Set by the viewer's script so the test can wait for it, since the viewer opens only after
    // the content check finishes.
    bool shown = false;
    modals_.Script("frmView", [&shown](QDialog& d) {
        // The list without the filter panel, so the sizes show.
        static_cast<TfrmView&>(d).Actions().Action("actFilter")->trigger();
        d.resize(1000, 330);
        d.show();
        QCoreApplication::processEvents();
        Save(d, "content-duplicates.png");
        shown = true;
    });
    Trigger(*window, "actSameContent");
    WaitForScan(*window);
    // If the viewer never opens within five seconds this fails, but the tree is still removed.
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 5000));
    RemoveTree(home);

    ExplainGapWindow(*window);

    // Checks every name, including those taken in modal scripts that might never have run.
    for (const std::string& name : ShotNames())
        EXPECT_TRUE(QFile::exists(ShotFolder() + "/" + QString::fromStdString(name))) << name;
}

QString GuideHtml() {
    QFile guide(FSCOPE_SOURCE_DIR "/help/index.html");
    // An empty string when the guide cannot be opened; the guide test asserts against that.
    return guide.open(QIODevice::ReadOnly) ? QString::fromUtf8(guide.readAll()) : QString();
}

// The guide as a reader sees its text: tags dropped, "&amp;" and "&gt;" read back.
QString GuideText() {
    QString text = GuideHtml();
    // Drops everything from a "<" to the next ">"; other entities are left as written.
    text.remove(QRegularExpression("<[^>]*>"));
    // "&amp;" is replaced last, so an escaped "&amp;gt;" becomes the text "&gt;" rather than ">".
    return text.replace("&gt;", ">").replace("&lt;", "<").replace("&amp;", "&");
}

// Every item of the menus, by its caption as shown (without the access key marks).
void CollectCaptions(const QMenu& menu, QStringList& captions) {
    for (QAction* action : menu.actions()) {
        // Hidden actions are skipped, so commands not shown to the user need not be in the guide.
        if (action->isSeparator() || !action->isVisible()) continue;
        // Only leaf items are collected; a submenu's own caption is not.
        if (action->menu()) {
            CollectCaptions(*action->menu(), captions);
            continue;
        }
        captions << PlainCaption(action->text());
    }
}

TEST_F(GuideScreenshots, EveryCommandOfTheMenusIsExplained) {
    WriteFilters();
    WriteSettings();
    auto window = Start();
    ASSERT_NE(window, nullptr);
    const QString text = GuideText();
    QStringList captions;
    // Direct children only: submenus are reached by the recursion, so no caption is collected
    // twice.
    for (QMenu* menu : window->findChild<QMenuBar*>("MainMenu1")
                           ->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        CollectCaptions(*menu, captions);
    // Guards against finding no menus, which would make the loop below pass trivially.
    EXPECT_GT(captions.size(), 50);
    for (const QString& caption : captions)
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString() << " is not in the guide";
}

TEST(UserGuide, ShowsOnlyPicturesThisProgramTakesAndTheyAreShipped) {
    const QString html = GuideHtml();
    ASSERT_FALSE(html.isEmpty());
    const std::set<std::string> taken(ShotNames().begin(), ShotNames().end());
    std::set<std::string> shown;
    // Captures the file name after "images/" in a double-quoted src of an img tag; images
    // elsewhere or with other quoting are not seen.
    const QRegularExpression image(R"re(<img[^>]*src="images/([^"]+)")re");
    for (auto match = image.globalMatch(html); match.hasNext();) {
        const std::string name = match.next().captured(1).toStdString();
        shown.insert(name);
        EXPECT_TRUE(taken.count(name)) << name << " is not taken by this test";
        EXPECT_TRUE(QFile::exists(QString(FSCOPE_SOURCE_DIR "/help/images/") +
                                  QString::fromStdString(name)))
            << name << " is missing from help/images (run tools/make-guide-screenshots)";
    }
    // Each shown image was checked against the taken set above; equality adds the other direction,
    // that every taken picture is used. An image shown twice counts once.
    EXPECT_EQ(shown, taken);  // every picture taken is shown somewhere
}

}  // namespace
}  // namespace fscope::test
