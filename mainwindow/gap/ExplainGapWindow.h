#pragma once
// frmExplainGap, "Explain the Gap": why df counts more used space on a file system than a scan
// of it found. Side by side df's used figure, what the scan found and their difference; below,
// lvwGapRows takes the difference apart, one row per part with the entries behind it as its
// children, down to what stays unexplained. When the scanned folder is not where a whole file
// system is mounted, the window says so instead and offers to scan the mount point. The table
// can be exported as CSV. The window only shows an explanation computed before.

#include <QDialog>
#include <string>

#include "gap/GapExplanation.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace fscope {

class TfrmExplainGap : public QDialog {
    Q_OBJECT
public:
    enum TColumn { Part, Size, Bytes, InDifference, Note, ColumnCount };

    // `loadedFrom`: the archive the explained report was loaded from ("" for a scan), said
    // because the disk may have changed since.
    TfrmExplainGap(TGapExplanation explanation, const std::string& loadedFrom, QWidget* parent);

    const TGapExplanation& Explanation() const { return explanation_; }
    QTreeWidget& Rows() const { return *lvwGapRows_; }
    // The user chose to scan the mount point (btnScanMount); the window was accepted.
    bool ScanMountChosen() const { return scanMountChosen_; }
    // btnExportCsv: asks for a file and writes the table there as CSV; says why when it cannot.
    void ExportCsv();

private:
    void AddFigure(QGridLayout& grid, int column, const char* name, TGapPart part);
    void FillRows();

    TGapExplanation explanation_;
    QTreeWidget* lvwGapRows_;
    QPushButton* btnScanMount_;
    QPushButton* btnExportCsv_;
    bool scanMountChosen_ = false;
};

// A byte count as the window shows it: automatic unit, and the exact bytes grouped by
// thousands ("1.50 KB", "1,536"); negative counts keep their sign.
QString GapSizeText(int64_t bytes);
QString GapBytesText(int64_t bytes);

}  // namespace fscope
