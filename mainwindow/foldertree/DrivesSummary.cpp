#include "mainwindow/foldertree/DrivesSummary.h"

#include <QHeaderView>

#include "common/DriveFigures.h"
#include "common/PathText.h"
#include "uikit/ItemRoles.h"
#include "uikit/ShareBar.h"

namespace fscope {

TDrivesSummary::TDrivesSummary(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("lvwDrives");
    setAccessibleName("Drives summary");
    setRootIsDecorated(false);
    setFocusPolicy(Qt::NoFocus);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHeaderLabels({"Drive", "Capacity", "Usage", "Used", "Free", "Reserved"});
    const char* const tips[] = {
        "Where the file system is mounted first (the other places in the row's tip)",
        "The file system's size",
        "Used against used and free together, as df's Use% counts it",
        "Blocks in use: the size less the free blocks",
        "Free space users may still write",
        "Free blocks only the administrator may use: neither used nor free"};
    for (int column = 0; column < ColumnCount; ++column)
        headerItem()->setToolTip(column, tips[column]);
    setItemDelegateForColumn(Usage, new TUsageBarDelegate(this));
}

void TDrivesSummary::FillDrivesSummary() {
    clear();
    const QIcon driveIcon =
        QIcon::fromTheme("drive-harddisk", style()->standardIcon(QStyle::SP_DriveHDIcon));
    auto gigabytes = [](uint64_t bytes) {
        return QString::fromStdString(GigabytesText(static_cast<double>(bytes)));
    };
    for (const TDriveFigures& drive : ReadDriveFigures()) {
        const TVolumeInfo& volume = drive.volume;
        auto* row = new QTreeWidgetItem(this);
        row->setText(Drive, " " + PathText(drive.mounts.mount.mountPoint));
        // The mount point as the file system names it, for the commands on the row.
        row->setData(Drive, kRawValueRole,
                     QByteArray::fromStdString(drive.mounts.mount.mountPoint));
        row->setIcon(Drive, driveIcon);
        row->setText(Capacity, gigabytes(volume.totalBytes));
        row->setText(Used, gigabytes(volume.usedBytes));
        row->setText(Free, gigabytes(volume.freeBytes));
        row->setText(Reserved, gigabytes(volume.reservedBytes));
        row->setData(Usage, kRawValueRole, UsePercent(volume));
        const QString tip = PathText(DriveTip(drive));
        for (int column = 0; column < ColumnCount; ++column) row->setToolTip(column, tip);
        for (int column : {Capacity, Used, Free, Reserved})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Each column as wide as its header or its widest text, whatever the font.
    for (int column = 0; column < ColumnCount; ++column) resizeColumnToContents(column);
}

std::string TDrivesSummary::SelectedMountPoint() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return {};
    return selected.front()->data(Drive, kRawValueRole).toByteArray().toStdString();
}

}  // namespace fscope
