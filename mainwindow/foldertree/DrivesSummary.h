#pragma once
// lvwDrives, the "All Drives Summary" below the folder tree: one row per local file system
// (its first mount point; the others in the row's tip) with its capacity, a usage bar and the
// used, free and reserved space as df -B1 counts them. Only block-device mounts are queried,
// read from the mount table first, so a hung network mount never freezes the window. Every
// column is as wide as its widest text in the list's font.

#include <QTreeWidget>
#include <string>

namespace fscope {

class TDrivesSummary : public QTreeWidget {
    Q_OBJECT
public:
    enum TColumn { Drive, Capacity, Usage, Used, Free, Reserved, ColumnCount };

    explicit TDrivesSummary(QWidget* parent = nullptr);
    // Empties the list and adds a row per local file system (FillDrivesSummary).
    void FillDrivesSummary();
    // The mount point of the selected row (bytes); empty when no row is selected.
    std::string SelectedMountPoint() const;
};

}  // namespace fscope
