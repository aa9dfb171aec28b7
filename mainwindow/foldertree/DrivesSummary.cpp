/*
 * Builds the "lvwDrives" summary list. The constructor sets up a five-column, non-focusable,
 * row-selecting tree with starting column widths and a usage-bar delegate on column 2.
 * FillDrivesSummary then rebuilds every row from the block-device mounts in the mount table. Sizes
 * are shown as gigabytes, and the used share is stored as a raw number for the delegate to draw.
 */
#include "mainwindow/foldertree/DrivesSummary.h"

#include <QHeaderView>

#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "platform/Volume.h"
#include "uikit/ColumnLayout.h"
#include "uikit/ItemRoles.h"
#include "uikit/ShareBar.h"

namespace fscope {

TDrivesSummary::TDrivesSummary(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("lvwDrives");
    setAccessibleName("Drives summary");
    setRootIsDecorated(false);
    setFocusPolicy(Qt::NoFocus);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHeaderLabels({"Drive", "Capacity", "Usage", "Used", "Free"});
    const int widths[] = {90, 80, 45, 70, 60};
    // Widths are in pixels and match the five header labels in order; KeepColumnsWideEnough is
    // applied after them.
    for (int column = 0; column < 5; ++column) header()->resizeSection(column, widths[column]);
    KeepColumnsWideEnough(*header());
    // The delegate draws column 2 from the number stored under kRawValueRole rather than from a
    // text.
    setItemDelegateForColumn(2, new TUsageBarDelegate(this));
}

void TDrivesSummary::FillDrivesSummary() {
    // Every fill starts from an empty list, so calling it again replaces the rows rather than
    // adding to them.
    clear();
    constexpr double kGB = 1024.0 * 1024.0 * 1024.0;
    const QIcon driveIcon =
        QIcon::fromTheme("drive-harddisk", style()->standardIcon(QStyle::SP_DriveHDIcon));
    // Converts bytes to gigabytes of 1024^3 before formatting; 1073741824 bytes becomes 1 of them.
    auto gigabytes = [](double bytes) {
        return QString::fromStdString(FormatFloat("########0.00 GB", bytes / kGB));
    };
    for (const TMountEntry& mount : BlockDeviceMounts(ReadMountTable())) {
        const TVolumeInfo volume = QueryVolume(mount.mountPoint);
        // A mount whose volume query fails gets no row at all.
        if (!volume.ok) continue;
        const double total = static_cast<double>(volume.totalBytes);
        const double available = static_cast<double>(volume.freeBytes);
        auto* row = new QTreeWidgetItem(this);
        row->setText(0, " " + PathText(mount.mountPoint));
        row->setIcon(0, driveIcon);
        row->setText(1, gigabytes(total));
        row->setText(3, gigabytes(total - available));
        row->setText(4, gigabytes(available));
        // Used percentage; with a total of 100 GB and 25 GB free this stores 75. A zero total
        // stores 0 instead of dividing by zero.
        row->setData(2, kRawValueRole, total > 0 ? (total - available) * 100 / total : 0.0);
        for (int column : {1, 3, 4})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

}  // namespace fscope
