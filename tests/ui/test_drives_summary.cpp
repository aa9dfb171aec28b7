// The All Drives Summary against df: each row's figures are df -B1's for its mount point, one
// row per file system (a bind mount made here adds none and shows in the row's tip, a tmpfs is
// no drive), and no column cuts its texts off, whatever the font.

#include <sys/stat.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "WindowFixture.h"
#include "common/DriveFigures.h"
#include "mainwindow/foldertree/DrivesSummary.h"
#include "support/Ext4Image.h"
#include "support/ScopedMount.h"
#include "uikit/ItemRoles.h"

namespace fscope::test {
namespace {

using C = TDrivesSummary;

std::string MountPointOf(const QTreeWidgetItem& row) {
    return row.data(C::Drive, kRawValueRole).toByteArray().toStdString();
}

// df's figures for one mount point as the summary words them.
struct TDfRow {
    QString capacity, used, free, reserved;
    int usePercent = 0;
    bool operator==(const TDfRow&) const = default;
};

QString Gb(uint64_t bytes) { return QString::fromStdString(GigabytesText(double(bytes))); }

TDfRow Df(const std::string& mountPoint) {
    std::istringstream in(
        CommandOutput("df -B1 --output=size,used,avail,pcent '" + mountPoint + "'"));
    std::string heading;
    std::getline(in, heading);
    uint64_t size = 0, used = 0, avail = 0;
    int percent = 0;
    in >> size >> used >> avail >> percent;
    return {Gb(size), Gb(used), Gb(avail), Gb(size - used - avail), percent};
}

std::map<std::string, TDfRow> DfOfRows(const TDrivesSummary& summary) {
    std::map<std::string, TDfRow> figures;
    for (int i = 0; i < summary.topLevelItemCount(); ++i) {
        const std::string mountPoint = MountPointOf(*summary.topLevelItem(i));
        figures[mountPoint] = Df(mountPoint);
    }
    return figures;
}

dev_t DeviceOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_dev;
}

// The devices df lists as local disks (a source under /dev/), each once.
std::set<dev_t> DfDisks() {
    std::istringstream in(CommandOutput("df --output=source,target"));
    std::set<dev_t> disks;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, target;
        fields >> source >> target;
        if (source.starts_with("/dev/")) disks.insert(DeviceOf(target));
    }
    return disks;
}

// Mounts made for the test (as root): an ext4 image (a disk of its own), the image bound a
// second time, and a tmpfs. `why` says what could not be made.
struct TMadeMounts {
    TempTree tree;
    std::unique_ptr<ScopedMount> tmpfs, bind;
    std::unique_ptr<Ext4Image> image;
    std::string why, tmpfsPoint, bindPoint;

    TMadeMounts() {
        tmpfsPoint = tree.Folder("tmpfs");
        tmpfsPoint.pop_back();
        bindPoint = tree.Folder("again");
        bindPoint.pop_back();
        // The tmpfs first: it gives the process its own mount table, in which the image is
        // mounted and unmounted again.
        if (!(tmpfs = ScopedMount::Tmpfs(tmpfsPoint, why))) return;
        image = std::make_unique<Ext4Image>();
        if (!image->Mounted()) {
            why = image->SkipReason();
            return;
        }
        std::ofstream(image->Path("file")) << std::string(200000, 'x');
        sync();
        bind = ScopedMount::Bind(image->MountPoint(), bindPoint, why);
    }
    bool Made() const { return bind != nullptr; }
};

TEST(DrivesSummaryTest, RowsAreDfsFiguresOnePerFileSystem) {
    TMadeMounts made;
    TDrivesSummary summary;
    // The file systems may be written meanwhile: compared when df said the same before and
    // after the summary read its figures.
    std::map<std::string, TDfRow> before, after;
    for (int attempt = 0; attempt < 20; ++attempt) {
        summary.FillDrivesSummary();
        before = DfOfRows(summary);
        summary.FillDrivesSummary();
        after = DfOfRows(summary);
        if (before == after) break;
    }
    ASSERT_EQ(before, after) << "the disks kept changing while df was read";
    ASSERT_GT(summary.topLevelItemCount(), 0);

    std::set<dev_t> rowDevices;
    for (int i = 0; i < summary.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& row = *summary.topLevelItem(i);
        const std::string mountPoint = MountPointOf(row);
        SCOPED_TRACE(mountPoint);
        const TDfRow& df = after[mountPoint];
        EXPECT_EQ(row.text(C::Drive), " " + QString::fromStdString(mountPoint));
        EXPECT_EQ(row.text(C::Capacity), df.capacity);
        EXPECT_EQ(row.text(C::Used), df.used);
        EXPECT_EQ(row.text(C::Free), df.free);
        EXPECT_EQ(row.text(C::Reserved), df.reserved);
        // df rounds its Use% up.
        const double percent = row.data(C::Usage, kRawValueRole).toDouble();
        EXPECT_LE(percent, df.usePercent);
        EXPECT_GT(percent, df.usePercent - 1);
        EXPECT_TRUE(rowDevices.insert(DeviceOf(mountPoint)).second) << "a second row";
    }
    EXPECT_EQ(rowDevices, DfDisks());

    if (!made.Made()) GTEST_SKIP() << "mounts made by the test: " << made.why;
    const QString tmpfs = " " + QString::fromStdString(made.tmpfsPoint);
    const QString again = QString::fromStdString(made.bindPoint);
    int imageRows = 0;
    for (int i = 0; i < summary.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& row = *summary.topLevelItem(i);
        EXPECT_NE(row.text(C::Drive), tmpfs) << "a tmpfs is no drive";
        EXPECT_NE(row.text(C::Drive), " " + again) << "a bind mount is no drive of its own";
        if (MountPointOf(row) != made.image->MountPoint()) continue;
        ++imageRows;
        EXPECT_TRUE(row.toolTip(C::Drive).contains("Also mounted at:\n  " + again))
            << row.toolTip(C::Drive).toStdString();
        EXPECT_TRUE(row.toolTip(C::Drive).contains(QString::fromStdString(made.image->Device())));
    }
    EXPECT_EQ(imageRows, 1);
}

TEST(DrivesSummaryTest, NoColumnCutsItsTextOffInAnyFont) {
    TDrivesSummary summary;
    for (const int points : {9, 16}) {
        SCOPED_TRACE(points);
        QFont font = summary.font();
        font.setPointSize(points);
        summary.setFont(font);
        summary.FillDrivesSummary();
        ASSERT_GT(summary.topLevelItemCount(), 0);
        const QFontMetrics metrics(font);
        for (int column = 0; column < C::ColumnCount; ++column) {
            const int width = summary.header()->sectionSize(column);
            const QString heading = summary.headerItem()->text(column);
            EXPECT_LT(QFontMetrics(summary.header()->font()).horizontalAdvance(heading), width)
                << heading.toStdString();
            for (int i = 0; i < summary.topLevelItemCount(); ++i) {
                const QTreeWidgetItem& row = *summary.topLevelItem(i);
                const int icon =
                    column == C::Drive ? summary.style()->pixelMetric(QStyle::PM_SmallIconSize) : 0;
                EXPECT_LT(metrics.horizontalAdvance(row.text(column)) + icon, width)
                    << row.text(column).toStdString() << " in " << heading.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace fscope::test
