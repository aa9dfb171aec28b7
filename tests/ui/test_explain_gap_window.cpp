// frmExplainGap: it shows the explanation it is given, row for row (a made-up one with every
// kind of figure, and ExplainGap's own for a tmpfs made here); it says when the folder is not
// where its file system is mounted and offers that scan; the DiskReport menu and a drive row's
// context menu open it (scanning the drive first when asked); the table exports as CSV.

#include <unistd.h>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "engine/Folioscope.h"
#include "gap/GapTable.h"
#include "mainwindow/foldertree/DrivesSummary.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/gap/ExplainGapWindow.h"
#include "platform/AtomicFile.h"
#include "support/Ext4Image.h"
#include "support/ScopedMount.h"
#include "uikit/ItemRoles.h"

namespace fscope::test {
namespace {

using W = TfrmExplainGap;

bool IsHeadline(TGapPart part) {
    return part == TGapPart::DfUsed || part == TGapPart::FoundByScan ||
           part == TGapPart::Difference;
}

// A figure as the window writes it, read back: the exact bytes without their separators.
std::optional<int64_t> BytesIn(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return QString(text).remove(',').toLongLong();
}

// Every figure and row of the window against the explanation.
void ExpectShows(const W& window, const TGapExplanation& explanation) {
    const std::pair<const char*, TGapPart> headline[] = {{"lblDfUsed", TGapPart::DfUsed},
                                                         {"lblFoundByScan", TGapPart::FoundByScan},
                                                         {"lblDifference", TGapPart::Difference}};
    for (const auto& [name, part] : headline) {
        const auto* label = window.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        const TGapRow* row = explanation.Row(part);
        // A screen reader says the caption, the figure and its exact bytes.
        EXPECT_TRUE(label->accessibleName().startsWith(QString::fromStdString(row->caption) + ": " +
                                                       label->text()));
        EXPECT_TRUE(label->accessibleName().contains(GapBytesText(*row->bytes) + " bytes"))
            << label->accessibleName().toStdString();
    }
    const QTreeWidget& list = window.Rows();
    int shown = 0;
    for (const TGapRow& row : explanation.rows) {
        if (IsHeadline(row.part)) continue;
        const QTreeWidgetItem* item = list.topLevelItem(shown++);
        ASSERT_NE(item, nullptr) << row.caption;
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(item->text(W::Part).toStdString(), row.caption);
        EXPECT_EQ(BytesIn(item->text(W::Bytes)), row.bytes);
        EXPECT_EQ(item->text(W::Size) == "not known", !row.bytes);
        EXPECT_EQ(item->text(W::InDifference), !row.inDifference ? "no"
                                               : row.estimate    ? "estimate"
                                                                 : "yes");
        EXPECT_EQ(item->text(W::Note).toStdString(), row.note);
        ASSERT_EQ(item->childCount(), static_cast<int>(row.items.size()));
        for (int k = 0; k < item->childCount(); ++k) {
            const TGapItem& entry = row.items[static_cast<size_t>(k)];
            const QTreeWidgetItem* child = item->child(k);
            EXPECT_EQ(child->text(W::Part).toStdString(), entry.entry);
            EXPECT_EQ(BytesIn(child->text(W::Bytes)),
                      entry.bytes ? std::optional<int64_t>(*entry.bytes) : std::nullopt);
            EXPECT_EQ(child->text(W::Note).toStdString(), entry.detail);
        }
    }
    EXPECT_EQ(list.topLevelItemCount(), shown);
}

// An explanation with every kind of figure: unknown ones, an estimate, entries without a
// figure, a part outside the difference and a negative rest.
TGapExplanation MadeUp() {
    TGapExplanation e;
    e.ok = true;
    e.folder = "/srv/";
    e.mountPoint = "/srv";
    e.device = "/dev/sdb1";
    e.fileSystem = "ext4";
    e.rows = {
        MakeGapRow(TGapPart::DfUsed, "Used (df)", false, 5'000'000'000, "df"),
        MakeGapRow(TGapPart::FoundByScan, "Found by the scan", false, 4'000'000'000),
        MakeGapRow(TGapPart::Difference, "Difference", false, 1'000'000'000),
        MakeGapRow(TGapPart::FolderBlocks, "Folders' own blocks", true, 40960, "12 folders"),
        MakeGapRow(TGapPart::UnreadableFolders, "Folders that could not be read", true),
        MakeGapRow(TGapPart::OtherFileSystems, "Other file systems mounted inside", false, 1536),
        MakeGapRow(TGapPart::Unexplained, "Unexplained", true, -4096, "more than it")};
    e.rows[4].items = {{"/srv/a, \"quoted\"/", std::nullopt, "Permission denied; needs root"},
                       {"/srv/b/", 8192, "Permission denied"}};
    e.rows[4].note = "1 not measured";
    e.rows[5].items = {{"/srv/tmp", 1536, "tmpfs tmpfs"}};
    TGapRow metadata = MakeGapRow(TGapPart::Metadata, "File-system metadata", true, 4096);
    metadata.estimate = true;
    e.rows.insert(e.rows.end() - 1, metadata);
    return e;
}

TEST(ExplainGapWindowTest, ShowsEveryRowAndEntryOfTheExplanation) {
    const TGapExplanation explanation = MadeUp();
    W window(explanation, "", nullptr);
    ExpectShows(window, explanation);
    EXPECT_TRUE(window.findChild<QPushButton*>("btnExportCsv")->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>("btnScanMount")->isHidden());
    EXPECT_EQ(window.findChild<QLabel*>("lblGapLoaded"), nullptr);
    // A loaded report's explanation says the disk may have changed since.
    W loaded(explanation, "/backup/srv.mxf", nullptr);
    EXPECT_TRUE(loaded.findChild<QLabel*>("lblGapLoaded")->text().contains("/backup/srv.mxf"));
}

TEST(ExplainGapWindowTest, FiguresReadAsSizesAndExactBytes) {
    const struct {
        int64_t bytes;
        const char* size;
        const char* exact;
    } cases[] = {{1536, "1.50 KB", "1,536"},
                 {-4096, "-4.00 KB", "-4,096"},
                 {5'000'000'000, "4.66 GB", "5,000,000,000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GapSizeText(c.bytes), c.size);
        EXPECT_EQ(GapBytesText(c.bytes), c.exact);
    }
}

TEST(ExplainGapWindowTest, ShowsExplainGapsOwnResultForATmpfs) {
    TempTree tree;
    std::string target = tree.Folder("mnt"), why;
    target.pop_back();
    const auto tmpfs = ScopedMount::Tmpfs(target, why);
    if (!tmpfs) GTEST_SKIP() << why;
    std::filesystem::create_directories(target + "/a/b");
    std::ofstream(target + "/a/one") << std::string(10000, 'x');
    std::ofstream(target + "/a/b/two") << std::string(5000, 'y');
    TFolioscope report;
    ASSERT_TRUE(report.Scan(target + "/"));
    const TGapExplanation explanation = ExplainGap(report);
    ASSERT_TRUE(explanation.ok) << explanation.reason;
    W window(explanation, "", nullptr);
    ExpectShows(window, explanation);
    EXPECT_TRUE(window.findChild<QLabel*>("lblGapHeading")->text().contains("tmpfs"));
}

TEST(ExplainGapWindowTest, NotAMountPointSaysSoAndOffersItsScan) {
    TGapExplanation explanation;
    explanation.folder = "/srv/data/";
    explanation.reason = "\"/srv/data\" is not where its file system is mounted";
    explanation.mountToScan = "/srv";
    W window(explanation, "", nullptr);
    window.show();
    EXPECT_TRUE(window.findChild<QLabel*>("lblGapHeading")
                    ->text()
                    .contains("is not where its file system is mounted"));
    EXPECT_FALSE(window.Rows().isVisible());
    EXPECT_FALSE(window.findChild<QWidget*>("pnlGapFigures")->isVisible());
    EXPECT_FALSE(window.findChild<QPushButton*>("btnExportCsv")->isEnabled());
    QPushButton* scan = window.findChild<QPushButton*>("btnScanMount");
    ASSERT_TRUE(scan->isVisible());
    EXPECT_EQ(scan->text(), "&Scan \"/srv\"");
    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_TRUE(window.ScanMountChosen());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

class ExplainGapExportTest : public WindowTest {};

TEST_F(ExplainGapExportTest, WritesTheTableAsCsvOrSaysWhyNot) {
    const TGapExplanation explanation = MadeUp();
    TempTree out;
    const struct {
        std::optional<std::string> answer;
        std::string written;  // the file that must hold the table; empty: none
        bool error;
    } cases[] = {
        {out.Path("gap.csv"), out.Path("gap.csv"), false},
        {out.Path("named"), out.Path("named.csv"), false},  // the filter's extension added
        {out.Path("missing/gap.csv"), "", true},
        {std::nullopt, "", false},  // cancelled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("cancelled"));
        prompt_.calls.clear();
        prompt_.textAnswers = {c.answer};
        W window(explanation, "", nullptr);
        QTest::mouseClick(window.findChild<QPushButton*>("btnExportCsv"), Qt::LeftButton);
        if (!c.written.empty()) {
            EXPECT_EQ(ReadWholeFile(c.written), GapTableCsv(explanation));
        }
        const std::vector<std::string> messages = prompt_.Messages();
        ASSERT_EQ(messages.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_NE(messages[0].find("missing/gap.csv"), std::string::npos);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(out.Path("missing")));
}

// The commands in the window: the DiskReport menu's item for the selected report, and the
// drive row's item, which scans the drive first when the tree holds no report of it.
class ExplainGapCommandTest : public MainWindowTest {
protected:
    // The window frmExplainGap shows, kept by its script; waits for it.
    std::optional<TGapExplanation> WaitForWindow() {
        shown_.reset();
        return QTest::qWaitFor([&] { return shown_.has_value(); }, 60000) ? shown_ : std::nullopt;
    }
    void SetUp() override {
        modals_.Script("frmExplainGap", [this](QDialog& dialog) {
            auto& window = static_cast<W&>(dialog);
            shown_ = window.Explanation();
            scanButton_ = window.findChild<QPushButton*>("btnScanMount")->isVisible();
        });
    }
    // Selects the drive row of `mountPoint` (the list is filled again after every change).
    static bool SelectDrive(TfrmMain& window, const std::string& mountPoint) {
        TDrivesSummary& drives = window.TreePanel().Drives();
        for (int i = 0; i < drives.topLevelItemCount(); ++i)
            if (drives.topLevelItem(i)->data(0, kRawValueRole).toByteArray().toStdString() ==
                mountPoint) {
                drives.setCurrentItem(drives.topLevelItem(i));
                window.UpdateActions();
                return true;
            }
        return false;
    }
    std::optional<TGapExplanation> shown_;
    bool scanButton_ = false;
};

TEST_F(ExplainGapCommandTest, DiskReportMenuExplainsTheSelectedReport) {
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    const QMenu* menu = window->findChild<QMenu*>("DiskReport1");
    const auto items = menu->actions();
    ASSERT_TRUE(std::any_of(items.begin(), items.end(), [](const QAction* item) {
        return item->objectName() == "ExplaintheGap1" && item->isEnabled();
    }));
    Trigger(*window, "actExplainGap");
    const std::optional<TGapExplanation> shown = WaitForWindow();
    ASSERT_TRUE(shown);
    // The fixture is a folder of a larger file system: said, and its mount point offered.
    EXPECT_FALSE(shown->ok);
    EXPECT_EQ(shown->folder, fixture_.Root());
    EXPECT_NE(shown->reason.find("is not where its file system is mounted"), std::string::npos);
    EXPECT_TRUE(scanButton_);
}

TEST_F(ExplainGapCommandTest, DriveRowScansTheDriveWhenAskedThenExplainsIt) {
    Ext4Image image;
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
    std::ofstream(image.Path("file")) << std::string(100000, 'x');
    sync();
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    window->TreePanel().Drives().FillDrivesSummary();
    ASSERT_TRUE(SelectDrive(*window, image.MountPoint()));
    const QMenu* menu = window->findChild<QMenu*>("popDrives");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->objectName(), "ExplaintheGap2");
    EXPECT_TRUE(menu->actions()[0]->isEnabled());

    // No: nothing is scanned.
    prompt_.yesNoAnswers = {TAnswer::No};
    Trigger(*window, "actDriveGap");
    ASSERT_EQ(prompt_.calls.size(), 1u);
    EXPECT_NE(prompt_.calls[0].text.find(image.MountPoint()), std::string::npos);
    EXPECT_EQ(window->ReportList().size(), 1u);

    // Yes: the drive is scanned, then explained.
    prompt_.yesNoAnswers = {TAnswer::Yes};
    ASSERT_TRUE(SelectDrive(*window, image.MountPoint()));
    Trigger(*window, "actDriveGap");
    std::optional<TGapExplanation> shown = WaitForWindow();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->ok) << shown->reason;
    EXPECT_EQ(shown->mountPoint, image.MountPoint());
    EXPECT_EQ(shown->device, image.Device());
    ASSERT_EQ(window->ReportList().size(), 2u);
    EXPECT_EQ(window->ReportList().back()->FRootPath, image.MountPoint() + "/");

    // Its report is in the tree now: explained again without a question or a scan.
    prompt_.calls.clear();
    ASSERT_TRUE(SelectDrive(*window, image.MountPoint()));
    Trigger(*window, "actDriveGap");
    shown = WaitForWindow();
    ASSERT_TRUE(shown && shown->ok);
    EXPECT_TRUE(prompt_.calls.empty());
    EXPECT_EQ(window->ReportList().size(), 2u);
}

}  // namespace
}  // namespace fscope::test
