#pragma once
// The File Compression Tool (frmAddZip): the selected entries of a list (lvwFiles), the options
// (folder paths, subfolders, delete after compressing, system, archive, hidden files) and
// Compress, which writes a new ZIP archive chosen in a save dialog. "Delete after compressing"
// deletes exactly what went into the archive, after the delete command's own confirmation.
// Serves the main window's File Explorer and the File Viewer (which keeps folder paths on and
// subfolders off).

#include <QDialog>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fileops/ZipPacking.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace fscope {

struct TAddZipSource {
    bool fromViewer = false;
    std::string baseFolder;  // the folder shown: names are relative to it without paths
    // Deletes what went into the archive after asking; true when the snapshot changed. Without
    // it nothing is deleted.
    std::function<bool(TFolioscope& report, std::span<TFoldInfo* const> packed)> deleteEntries;
    std::function<void()> afterDelete;  // the snapshot changed: the caller refreshes its views
};

class TfrmAddZip : public QDialog {
    Q_OBJECT
public:
    TfrmAddZip(TFolioscope& report, std::vector<TFoldInfo*> entries, TAddZipSource source,
               QWidget* parent);

    QTreeWidget& Files() const { return *lvwFiles_; }
    // The options as the check boxes set them.
    TZipOptions ZipOptions() const;
    // Compress: asks for the archive's name, writes it, reports, deletes what was packed when
    // asked to. Runs when btnZip is clicked.
    void Compress();

private:
    TFolioscope& report_;
    std::vector<TFoldInfo*> entries_;
    TAddZipSource source_;
    QTreeWidget* lvwFiles_;
    QCheckBox *cbSFP_, *cbIS_, *cbDelFiles_, *cbExSys_, *cbExArchive_, *cbExHid_;
    QPushButton* btnZip_;
};

// Shows the File Compression Tool modally for `entries` of `report`.
void ShowAddZip(QWidget* owner, TFolioscope& report, std::vector<TFoldInfo*> entries,
                TAddZipSource source);

}  // namespace fscope
