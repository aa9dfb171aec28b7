// The export command's dispatch, its file-name rule, the atomic write, and the main window's
// clipboard texts.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "export/ClipboardText.h"
#include "export/ExportFixture.h"
#include "export/ExportToFile.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

namespace fscope::test {
namespace {

namespace fs = std::filesystem;

// A main window with a File Explorer list, one summary report and an all-folders list.
class TFakeSource : public IExportSource {
public:
    // Every document gets the fixed clock and settings, so these results compare byte for byte
    // with ExportDocument.
    TExportContext Context() override { return FixedContext(); }
    TFolderListRows ExplorerList() override {
        TFolderListRows list;
        list.report = fixture.report.get();
        list.rows = fixture.explorerRows;
        list.visible.set();
        list.shortPathName = FakeShortPathName();
        return list;
    }
    // The kind asked for is kept so the tests can check which report the dispatch requested. The
    // report always has one row.
    TSummaryReport SummaryReport(TReportKind kind) override {
        askedKind = kind;
        TSummaryReport report;
        report.rows = [] { return std::vector<TSummaryRow>{{"Archive", {}, 1, 10, 4096}}; };
        return report;
    }
    TAllFoldersList AllFoldersList() override {
        TAllFoldersList list;
        list.visible.set();
        return list;
    }

    TExportFixture fixture;
    std::optional<TReportKind> askedKind;
};

TEST(ReportKindText, EveryKindRoundTrips) {
    // Each text must map to a kind and back to the same text. The lookup is case-sensitive, so
    // "files" is refused.
    for (const char* text : {"Files", "FileTypes", "Attribute", "Size", "Date", "Time", "Owner",
                             "Sp", "AllFileFold"}) {
        const auto kind = ReportKindFromText(text);
        ASSERT_TRUE(kind) << text;
        EXPECT_EQ(ReportKindText(*kind), text);
    }
    EXPECT_FALSE(ReportKindFromText("files"));
    EXPECT_FALSE(ReportKindFromText("Details"));
}

TEST(ExportFileName, FilterChoosesFormatAndMissingExtensionIsAdded) {
    // Filter indexes 1 to 3 pick HTML, CSV and XML, and any other index picks no format.
    EXPECT_EQ(ExportFormatOfFilter(1), TExportFormat::Html);
    EXPECT_EQ(ExportFormatOfFilter(2), TExportFormat::Csv);
    EXPECT_EQ(ExportFormatOfFilter(3), TExportFormat::Xml);
    EXPECT_EQ(ExportFormatOfFilter(0), std::nullopt);
    EXPECT_EQ(ExportFormatOfFilter(4), std::nullopt);

    // An extension is added only when the last path component has none. An existing one is kept
    // even if it differs in kind or case. A dot in a folder name does not count, and ".report"
    // counts as having no extension.
    const struct {
        std::string typed;
        TExportFormat format;
        std::string result;
    } cases[] = {
        {"/tmp/report", TExportFormat::Csv, "/tmp/report.csv"},
        {"/tmp/report", TExportFormat::Html, "/tmp/report.html"},
        {"/tmp/report.txt", TExportFormat::Xml, "/tmp/report.txt"},  // kept as typed
        {"/tmp/report.CSV", TExportFormat::Csv, "/tmp/report.CSV"},
        {"/tmp/my.dir/report", TExportFormat::Xml, "/tmp/my.dir/report.xml"},
        {"/tmp/.report", TExportFormat::Csv, "/tmp/.report.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithFormatExtension(c.typed, c.format), c.result);
}

TEST(ExportToFile, DispatchesByKindAndFormat) {
    TFakeSource source;
    const TExportContext context = FixedContext();
    // The explorer list is dispatched without asking the source for a summary report.
    EXPECT_EQ(ExportDocument(TExportKind::ExplorerList(), TExportFormat::Csv, source),
              ExportFolderListCsv(source.ExplorerList(), context));
    EXPECT_FALSE(source.askedKind);

    const std::string owners = ExportDocument(TReportKind::Owner, TExportFormat::Xml, source);
    EXPECT_EQ(source.askedKind, TReportKind::Owner);
    // The owner XML puts the row name in Name and writes an empty Domain for a row that has none.
    EXPECT_NE(owners.find("<Owners>\r\n<Owner><Name>Archive</Name><Domain></Domain>"),
              std::string::npos);

    const std::string folders =
        ExportDocument(TReportKind::AllFolders, TExportFormat::Html, source);
    EXPECT_NE(folders.find("All Folders and SubFolders Report for /data/"), std::string::npos);
}

TEST(ExportToFile, WritesTheDocumentToTheFile) {
    TempTree dir;
    TFakeSource source;
    const std::string file = dir.Path("explorer.html");
    ExportToFile(TExportKind::ExplorerList(), TExportFormat::Html, file, source);
    EXPECT_EQ(ReadWholeFile(file),
              ExportDocument(TExportKind::ExplorerList(), TExportFormat::Html, source));
}

TEST(ExportToFile, MissingFolderIsReportedAsAnError) {
    TFakeSource source;
    // Writing into a folder that does not exist raises EFileWriteError rather than returning
    // quietly.
    EXPECT_THROW(ExportToFile(TExportKind::ExplorerList(), TExportFormat::Csv,
                              "/nonexistent-folder-of-export-test/x.csv", source),
                 EFileWriteError);
}

// A write that fails half-way (the file size limit of the process) reports the error and
// leaves the earlier file of that name whole, with no temporary file beside it.
TEST(ExportToFile, FailedWriteKeepsTheEarlierFile) {
    TempTree dir;
    const std::string file = dir.Path("report.csv");
    WriteFileAtomically(file, "earlier export\r\n");

    // The file size limit is set only in the child, so the parent and the rest of the tests keep
    // normal limits.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // SIGXFSZ is ignored, so an over-limit write fails with an error instead of killing the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        // A 64-byte limit makes the HTML document fail partway through its write.
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        TFakeSource source;
        try {
            ExportToFile(TExportKind::ExplorerList(), TExportFormat::Html, file, source);
        } catch (const EFileWriteError&) {
            // _exit leaves the child without running exit handlers or flushing the parent's
            // inherited buffers. Status 0 means the error was reported.
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
    EXPECT_EQ(ReadWholeFile(file), "earlier export\r\n");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Root())) ++entries;
    // Exactly one entry means no temporary file was left beside the earlier export.
    EXPECT_EQ(entries, 1u);
}

TEST(ClipboardText, ExplorerRowsGiveFullPathsWithoutTrailingDelimiter) {
    TExportFixture fixture;
    const std::vector<TFoldInfo*> selected{fixture.docs, fixture.commaFile, fixture.sub};
    // Folder paths come without a trailing slash, and each path line ends in CR LF. An empty
    // selection gives an empty string.
    EXPECT_EQ(CopyPathsToClipboard(*fixture.report, selected),
              "/data/Docs & <Notes>\r\n/data/a,b \"q\".txt\r\n/data/Docs & <Notes>/sub\r\n");
    EXPECT_EQ(CopyPathsToClipboard(*fixture.report, {}), "");
}

TEST(ClipboardText, AllFolderRowsGiveTheirPaths) {
    TAllFoldInfo a, b;
    a.FPath = "/data/a/";
    b.FPath = "/data/a/b c/";
    const std::vector<const TAllFoldInfo*> selected{&a, &b};
    // All-folder rows give FPath exactly as stored, trailing slash included.
    EXPECT_EQ(CopyAllFolderPathsToClipboard(selected), "/data/a/\r\n/data/a/b c/\r\n");
}

}  // namespace
}  // namespace fscope::test
