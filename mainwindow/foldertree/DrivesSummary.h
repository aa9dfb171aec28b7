#pragma once
// lvwDrives, the "All Drives Summary" below the folder tree: one row per mounted local disk
// with its capacity, a usage bar, used and free space. Only block-device mounts are queried,
// read from the mount table first, so a hung network mount never freezes the window.

#include <QTreeWidget>

namespace fscope {

class TDrivesSummary : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDrivesSummary(QWidget* parent = nullptr);
    // Empties the list and adds a row per local disk (FillDrivesSummary).
    void FillDrivesSummary();
};

}  // namespace fscope
