// The DiskReport commands and Search and Update in a window: a scanned report saved and loaded
// back equal to itself, a loaded one saved without a question, failures that say why and leave
// nothing behind, removal down to the last report, the update's new node at the end, Stop
// during a load and an update, every refusal while a job runs, and a snapshot given on the
// command line.

#include <QIcon>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <set>

#include "FakeEntrySource.h"
#include "WindowFixture.h"
#include "engine/ReportArchive.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/commands/SearchCommands.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/reporttabs/ReportListModel.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "ncdu/NcduWriter.h"
#include "platform/Paths.h"
#include "uikit/ActionTable.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

struct TRow {
    std::string name;
    double size;
    bool operator==(const TRow&) const = default;
};

std::vector<TRow> Rows(TfrmMain& window) {
    std::vector<TRow> rows;
    for (const TFoldInfo* item : window.ExplorerRows())
        rows.push_back({item->FName.str(), item->FSize});
    return rows;
}

// Every path below a report, with the sizes of its files, in tree order.
std::vector<TRow> TreeOf(const TFolioscope& report) {
    std::vector<TRow> all;
    std::vector<const TFoldInfo*> pending(report.FItems.begin(), report.FItems.end());
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const TFoldInfo* node = pending.back();
        pending.pop_back();
        all.push_back({report.FullPathOf(node), node->IsFolder() ? -1 : node->FSize});
        if (!node->IsFolder()) continue;
        for (auto child = node->FItems->items().rbegin(); child != node->FItems->items().rend();
             ++child)
            pending.push_back(*child);
    }
    return all;
}

QString NodeText(TfrmMain& window, int row) {
    TFolderTreeModel& model = window.TreeModel();
    return model.index(row, 0, model.RootIndex()).data().toString();
}

qint64 NodeIcon(TfrmMain& window, int row) {
    TFolderTreeModel& model = window.TreeModel();
    return model.index(row, 0, model.RootIndex())
        .data(Qt::DecorationRole)
        .value<QIcon>()
        .cacheKey();
}

int ReportNodes(TfrmMain& window) {
    return window.TreeModel().rowCount(window.TreeModel().RootIndex());
}

// Every report tab's texts for the folder shown, each tab computed by showing it.
std::vector<std::vector<QString>> TabTexts(TfrmMain& window) {
    std::vector<std::vector<QString>> tabs;
    for (TReportKind kind :
         {TReportKind::FileTypes, TReportKind::Attr, TReportKind::Size, TReportKind::Date,
          TReportKind::Time, TReportKind::Owner, TReportKind::Sp, TReportKind::AllFolders}) {
        TReportTab& tab = window.ReportTabs().Tab(kind);
        window.Pages().setCurrentWidget(&tab);
        QCoreApplication::processEvents();
        std::vector<QString> texts;
        const QAbstractItemModel& model = tab.Model();
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                texts.push_back(model.index(row, column).data().toString());
        tabs.push_back(std::move(texts));
    }
    window.Pages().setCurrentWidget(&window.ExplorerTab());
    return tabs;
}

class DiskReportTest : public MainWindowTest {
protected:
    std::string Archive(const std::string& name) { return files_.Path(name); }

    // Saves the window's current report through the save dialog as `path` (no extension given).
    void SaveAs(TfrmMain& window, const std::string& path) {
        prompt_.textAnswers.push_back(path);
        Trigger(window, "actSaveAna");
        WaitForScan(window);
    }
    void Load(TfrmMain& window, const std::string& archive) {
        prompt_.textAnswers.push_back(archive);
        Trigger(window, "actLoad");
        WaitForScan(window);
    }
    size_t Count(TScriptedPrompt::TKind kind) const {
        return static_cast<size_t>(
            std::count_if(prompt_.calls.begin(), prompt_.calls.end(),
                          [kind](const auto& call) { return call.kind == kind; }));
    }

    TempTree files_;
};

TEST_F(DiskReportTest, SavedAndLoadedBackTheReportIsTheSameAndSavesBackWithoutAQuestion) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    TFolioscope* scanned = window->CurReport();
    const std::vector<TRow> scannedRows = Rows(*window);
    const auto scannedTabs = TabTexts(*window);
    ASSERT_FALSE(scannedTabs[0].empty());  // the File Types rows
    const std::string archive = Archive("snap.mxf");

    SaveAs(*window, Archive("snap"));  // the extension is added
    ASSERT_EQ(prompt_.Messages().back(), std::string("Disk report saved to file : ") + archive);
    // A scanned report asks again at its next save (here about replacing the file too).
    prompt_.yesNoAnswers.push_back(TAnswer::Yes);
    SaveAs(*window, archive);
    EXPECT_EQ(Count(TScriptedPrompt::TKind::SaveFile), 2u);
    EXPECT_EQ(prompt_.Messages().back(), std::string("Disk report saved to file : ") + archive);

    Load(*window, archive);
    ASSERT_EQ(window->ReportList().size(), 2u);
    TFolioscope* loaded = window->ReportList()[1].get();
    EXPECT_EQ(window->CurReport(), loaded);
    EXPECT_EQ(loaded->FFileName, archive);
    EXPECT_EQ(window->TreeModel().ReportOf(SelectedNode(*window)), loaded);
    // The node says it is a snapshot and when it was taken (the archive's time).
    EXPECT_EQ(
        NodeText(*window, 1).toStdString().rfind("snapshot of " + fixture_.Root() + " taken ", 0),
        0u)
        << NodeText(*window, 1).toStdString();
    EXPECT_NE(NodeIcon(*window, 1), NodeIcon(*window, 0));  // the loaded report's picture
    EXPECT_EQ(Rows(*window), scannedRows);
    EXPECT_EQ(TabTexts(*window), scannedTabs);
    EXPECT_EQ(TreeOf(*loaded), TreeOf(*scanned));
    EXPECT_EQ(loaded->FFileCount, scanned->FFileCount);

    // The loaded report goes back to its own archive without a dialog.
    std::filesystem::remove(archive);
    Trigger(*window, "actSaveAna");
    WaitForScan(*window);
    EXPECT_EQ(Count(TScriptedPrompt::TKind::SaveFile), 2u);
    EXPECT_EQ(prompt_.Messages().back(), std::string("Disk report saved to file : ") + archive);
    EXPECT_TRUE(std::filesystem::is_regular_file(archive));

    // The same archive loaded twice gives two independent reports.
    Load(*window, archive);
    ASSERT_EQ(window->ReportList().size(), 3u);
    EXPECT_NE(window->ReportList()[2].get(), loaded);
}

TEST_F(DiskReportTest, AFailedSaveSaysWhyAndClaimsNothing) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // The name is taken by a folder: the archive cannot be put in its place.
    files_.Folder("taken.mxf");
    prompt_.yesNoAnswers.push_back(TAnswer::Yes);
    SaveAs(*window, Archive("taken.mxf"));
    ASSERT_EQ(prompt_.Messages().size(), 1u);
    EXPECT_NE(prompt_.Messages()[0].find("was not saved to " + Archive("taken.mxf")),
              std::string::npos);
    EXPECT_EQ(prompt_.Messages()[0].find("saved to file :"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(Archive("taken.mxf")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_.Root()), {}), 1);
    // A cancelled dialog ends the command quietly.
    prompt_.textAnswers.push_back(std::nullopt);
    Trigger(*window, "actSaveAna");
    EXPECT_EQ(prompt_.Messages().size(), 1u);
}

TEST_F(DiskReportTest, ADamagedArchiveSaysWhyAndAddsNothing) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    const std::string good = Archive("good.mxf");
    SaveReportArchive(*window->CurReport(), good);
    const auto goodSize = std::filesystem::file_size(good);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::pair<const char*, std::string> cases[] = {
        {"garbage.mxf", "not an archive at all"},
        {"truncated.mxf", bytes.substr(0, static_cast<size_t>(goodSize / 2))},
        {"empty.mxf", ""},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(Archive(name), std::ios::binary) << content;
        prompt_.calls.clear();
        Load(*window, Archive(name));
        ASSERT_EQ(prompt_.Messages().size(), 1u);
        EXPECT_NE(prompt_.Messages()[0].find("cannot be loaded"), std::string::npos);
        EXPECT_EQ(window->ReportList().size(), 1u);
        EXPECT_EQ(ReportNodes(*window), 1);
    }
    // Nothing was extracted or left beside the archives.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_.Root()), {}), 4);
}

TEST_F(DiskReportTest, RemovingReportsShowsTheFirstThenNothing) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    TFolioscope* first = window->CurReport();
    SaveReportArchive(*first, Archive("a.mxf"));
    Load(*window, Archive("a.mxf"));
    ASSERT_EQ(window->ReportList().size(), 2u);

    Trigger(*window, "actRemTree");  // the loaded one, selected
    ASSERT_EQ(window->ReportList().size(), 1u);
    EXPECT_EQ(ReportNodes(*window), 1);
    EXPECT_EQ(window->CurReport(), first);
    EXPECT_EQ(window->TreeModel().ReportOf(SelectedNode(*window)), first);
    EXPECT_EQ(window->ExplorerRows().size(), 3u);

    // The last one, from one of its folders.
    SelectRow(*window, "Alpha");
    ASSERT_TRUE(window->SelectChildFolder(window->SelectedExplorerItems().front()));
    Trigger(*window, "actRemTree");
    EXPECT_TRUE(window->ReportList().empty());
    EXPECT_EQ(ReportNodes(*window), 0);
    EXPECT_EQ(window->CurReport(), nullptr);
    EXPECT_TRUE(window->ExplorerRows().empty());
    for (int panel = 0; panel < 6; ++panel) EXPECT_TRUE(StatusPanel(*window, panel).isEmpty());
    EXPECT_TRUE(window->findChild<QLineEdit*>("edPath")->text().isEmpty());
    EXPECT_FALSE(window->Actions().Action("actRemTree")->isEnabled());
    EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DiskReportTest, AnUpdateFindsWhatChangedAndMovesTheReportToTheEnd) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    TFolioscope* scanned = window->CurReport();
    const std::string archive = Archive("a.mxf");
    SaveReportArchive(*scanned, archive);
    Load(*window, archive);
    TFolioscope* loaded = window->CurReport();
    const qint64 scannedIcon = NodeIcon(*window, 0);

    fixture_.File("top.txt", 9000);                          // grown
    std::filesystem::remove(fixture_.Path("Alpha/a1.txt"));  // deleted
    std::filesystem::remove_all(fixture_.Path("beta/inner"));
    fixture_.File("Alpha/new.txt", 5);  // new file
    fixture_.File("delta/d.txt", 7);    // new folder

    // The loaded report (selected) is updated: its node is replaced by a scanned-looking one
    // at the end of the tree.
    window->ShowReport(loaded);
    Trigger(*window, "actRescan");
    WaitForScan(*window);
    ASSERT_EQ(window->ReportList().size(), 2u);
    EXPECT_EQ(window->TreeModel().ReportOf(
                  window->TreeModel().index(1, 0, window->TreeModel().RootIndex())),
              loaded);
    EXPECT_EQ(NodeIcon(*window, 1), scannedIcon);
    EXPECT_EQ(window->CurReport(), loaded);
    EXPECT_EQ(window->TreeModel().ReportOf(SelectedNode(*window)), loaded);

    // Now the scanned one: the same as a fresh scan of the disk, in its own order.
    window->ShowReport(scanned);
    Trigger(*window, "actRescan");
    WaitForScan(*window);
    EXPECT_EQ(window->TreeModel().ReportOf(
                  window->TreeModel().index(1, 0, window->TreeModel().RootIndex())),
              scanned);
    TFolioscope fresh;
    fresh.Scan(fixture_.Root());
    auto sorted = [](std::vector<TRow> rows) {
        std::sort(rows.begin(), rows.end(),
                  [](const TRow& a, const TRow& b) { return a.name < b.name; });
        return rows;
    };
    EXPECT_EQ(sorted(TreeOf(*scanned)), sorted(TreeOf(fresh)));
    EXPECT_EQ(sorted(TreeOf(*loaded)), sorted(TreeOf(fresh)));
    EXPECT_EQ(scanned->FFileCount, fresh.FFileCount);
    EXPECT_EQ(scanned->FindExt(".txt")->FCount, fresh.FindExt(".txt")->FCount);
    EXPECT_EQ(scanned->FindExt(".txt")->FSize, fresh.FindExt(".txt")->FSize);
    // The lists show the updated top level.
    std::set<std::string> names;
    for (const TRow& row : Rows(*window)) names.insert(row.name);
    EXPECT_EQ(names, (std::set<std::string>{"Alpha", "beta", "delta", "top.txt"}));
    EXPECT_TRUE(prompt_.Messages().empty());
}

class BusyWindowTest : public DiskReportTest {
protected:
    // A scanned window whose second scan is held inside the fake source.
    std::unique_ptr<TfrmMain> HeldWindow() {
        for (int file = 0; file < 50; ++file) source_.AddFile("dir/f" + std::to_string(file), 10);
        auto window = ScannedWindow();
        if (!window) return nullptr;
        window->SetEntrySource(&source_);
        source_.CloseGateAfter(10);
        window->ScanCommands().ScanPath("/fake/");
        source_.WaitUntilHeld();
        return window;
    }
    TFakeEntrySource source_;
};

TEST_F(BusyWindowTest, EveryCommandRefusesWhileAJobRuns) {
    auto window = HeldWindow();
    ASSERT_NE(window, nullptr);
    TFolioscope* report = window->ReportList()[0].get();
    Settle(*window);
    for (const char* name : {"actLoad", "actSaveAna", "actRemTree", "actRescan", "actCustScan"})
        EXPECT_FALSE(window->Actions().Action(name)->isEnabled()) << name;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"load", [&] { window->DiskReportCommands().LoadFromDisk(); }},
        {"load of an archive",
         [&] { window->DiskReportCommands().LoadSavedReport(Archive("x.mxf")); }},
        {"save", [&] { window->DiskReportCommands().SaveToDisk(); }},
        {"remove", [&] { window->DiskReportCommands().RemoveReport(); }},
        {"update", [&] { window->SearchCommands().UpdateReport(); }},
        {"custom search", [&] { window->SearchCommands().CustomSearch(); }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        prompt_.calls.clear();
        command();
        EXPECT_EQ(prompt_.Messages(), std::vector<std::string>{kJobRunningMessage});
    }
    EXPECT_TRUE(modals_.Shown().empty());
    EXPECT_EQ(window->ReportList().size(), 1u);
    EXPECT_EQ(window->ReportList()[0].get(), report);
    Trigger(*window, "actStopScan");
    source_.OpenGate();
    WaitForScan(*window);
}

TEST_F(BusyWindowTest, StopDuringAnUpdateKeepsAConsistentReport) {
    for (int folder = 0; folder < 5; ++folder)
        for (int file = 0; file < 40; ++file)
            source_.AddFile("d" + std::to_string(folder) + "/f" + std::to_string(file) +
                                (file % 2 ? ".txt" : ".log"),
                            100);
    WriteFilters();
    WriteSettings();
    auto window = Start();
    ASSERT_NE(window, nullptr);
    window->SetEntrySource(&source_);
    window->ScanCommands().ScanPath("/fake/");
    WaitForScan(*window);
    ASSERT_EQ(window->ReportList().size(), 1u);
    TFolioscope* report = window->CurReport();
    ASSERT_EQ(report->FFileCount, 200);

    // The fake source says every known entry is gone, then lists the tree again: held half-way.
    source_.CloseGateAfter(source_.Yielded() + 60);
    Trigger(*window, "actRescan");
    source_.WaitUntilHeld();
    EXPECT_TRUE(window->Jobs().Updating());
    EXPECT_EQ(ReportNodes(*window), 0);  // nothing shown reaches the report meanwhile
    EXPECT_TRUE(window->ExplorerRows().empty());
    Trigger(*window, "actStopScan");
    source_.OpenGate();
    WaitForScan(*window);

    ASSERT_EQ(window->ReportList().size(), 1u);
    EXPECT_EQ(window->CurReport(), report);
    EXPECT_EQ(ReportNodes(*window), 1);
    int files = 0;
    for (const TRow& row : TreeOf(*report)) files += row.size >= 0;
    EXPECT_GT(files, 0);
    EXPECT_LT(files, 200);
    int32_t typed = 0;
    for (const auto& type : report->FExtList) typed += type->FCount;
    EXPECT_EQ(report->FFileCount, files);
    EXPECT_EQ(typed, files);
    EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(DiskReportTest, StopDuringALoadAddsNothing) {
    TFakeEntrySource source;
    for (int folder = 0; folder < 100; ++folder)
        for (int file = 0; file < 400; ++file)
            source.AddFile("d" + std::to_string(folder) + "/f" + std::to_string(file), 1);
    TFolioscope big;
    big.SetEntrySource(&source);
    big.Scan("/fake/");
    const std::string archive = Archive("big.mxf");
    SaveReportArchive(big, archive);
    WriteFilters();
    WriteSettings();
    auto window = Start();
    ASSERT_NE(window, nullptr);
    window->DiskReportCommands().LoadSavedReport(archive);
    EXPECT_TRUE(window->Jobs().Busy());
    Settle(*window);
    EXPECT_FALSE(window->Actions().Action("actLoad")->isEnabled());
    Trigger(*window, "actStopScan");
    WaitForScan(*window);
    EXPECT_TRUE(window->ReportList().empty());
    EXPECT_EQ(ReportNodes(*window), 0);
    EXPECT_TRUE(prompt_.Messages().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_.Root()), {}), 1);
}

TEST_F(DiskReportTest, ASnapshotGivenToTheProgramIsLoaded) {
    BuildFixture();
    TFolioscope report;
    report.Scan(fixture_.Root());
    const std::string archive = Archive("nightly.mxf");
    SaveReportArchive(report, archive);
    WriteFilters();
    WriteSettings();
    auto window = Start({QString::fromStdString(archive)});
    ASSERT_NE(window, nullptr);
    WaitForScan(*window);
    ASSERT_EQ(window->ReportList().size(), 1u);
    EXPECT_EQ(window->CurReport()->FFileName, archive);
    EXPECT_EQ(
        NodeText(*window, 0).toStdString().rfind("snapshot of " + fixture_.Root() + " taken ", 0),
        0u)
        << NodeText(*window, 0).toStdString();
    EXPECT_EQ(window->ExplorerRows().size(), 3u);
    EXPECT_TRUE(prompt_.Messages().empty());
    // A folder argument is still scanned.
    EXPECT_FALSE(IsSavedReportFile(fixture_.Root()));
    EXPECT_FALSE(IsSavedReportFile(fixture_.Path("top.txt")));
    EXPECT_TRUE(IsSavedReportFile(archive));
}

// An ncdu export, given to the program or chosen in Load from Disk, opens as a report with the
// totals of the same scan saved as an archive, and no archive name (a save then asks where, and
// never overwrites the export).
TEST_F(DiskReportTest, AnNcduExportOpensAsAReport) {
    BuildFixture();
    TFolioscope report;
    report.Scan(fixture_.Root());
    const std::string exported = Archive("server.json.gz");
    SaveNcduFile(report, exported);
    const std::string archive = Archive("server.mxf");
    SaveReportArchive(report, archive);
    WriteFilters();
    WriteSettings();
    auto window = Start({QString::fromStdString(exported)});
    ASSERT_NE(window, nullptr);
    WaitForScan(*window);
    ASSERT_EQ(window->ReportList().size(), 1u);
    EXPECT_TRUE(window->CurReport()->FFileName.empty());
    EXPECT_EQ(window->CurReport()->FRootPath, report.FRootPath);
    EXPECT_EQ(window->ExplorerRows().size(), 3u);
    const double exportTotal = window->ReportTotal();
    EXPECT_GT(exportTotal, 0);

    Load(*window, archive);
    Load(*window, exported);
    ASSERT_EQ(window->ReportList().size(), 3u);
    window->ShowReport(window->ReportList()[1].get());
    EXPECT_EQ(window->ReportTotal(), exportTotal);
    EXPECT_TRUE(prompt_.Messages().empty());
}

}  // namespace
}  // namespace fscope::test
