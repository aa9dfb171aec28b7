#pragma once
// The File Explorer list lvwFolders as a virtual model over ExplorerRows: twelve columns whose
// texts are made in data() when the view asks for a row, a raw-value role for sorting and for
// the share-bar delegate. The rows are references into a report; the model never owns them.

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "common/ExplorerColumns.h"
#include "engine/Folioscope.h"
#include "reports/ExplorerRows.h"
#include "reports/ReportRows.h"  // PercentText: the "% of Parent" text
#include "uikit/ItemRoles.h"

namespace fscope {

// The size texts the lists show.
struct TSizeFormat {
    std::string unit;      // SizeType
    std::string decimals;  // Decimals
};

class TExplorerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using TFormatSource = std::function<TSizeFormat()>;
    explicit TExplorerModel(TFormatSource format, QObject* parent = nullptr);

    // Replaces the rows (already sorted) of `report`; both must outlive the next SetRows.
    // `levelSize` is the size of every file in the folder shown and below: the base of the
    // files' share (a folder's share is stored in its node when first computed).
    void SetRows(const TFolioscope* report, std::vector<TFoldInfo*> rows, double levelSize = 0);
    // The "% of Parent" value of a row.
    double PercentOf(const TFoldInfo& item) const;
    void Clear();
    const std::vector<TFoldInfo*>& Rows() const { return rows_; }
    TFoldInfo* RowAt(int row) const;
    const TFolioscope* Report() const { return report_; }
    // Sorts the rows again in place (the view keeps no per-row state to move).
    void Sort(int column, bool descending);
    // Every text may have changed (a size unit, a layout): the view asks again.
    void RefreshTexts();
    // Rows hold texts that are produced only while the window is not updating the report.
    void SetSuspended(bool suspended);

    // Renaming in place: with a handler the Name column is editable, and an edited name goes to
    // the handler (row's entry, new text), which renames on disk and in the snapshot and says
    // whether it did. Without one (the default) nothing is editable.
    using TRenameHandler = std::function<bool(TFoldInfo*, const QString&)>;
    void SetRenameHandler(TRenameHandler handler);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static QString ColumnCaption(int column);
    static int DefaultWidth(int column);

private:
    QString Text(const TFoldInfo& item, TExplorerColumn column) const;
    // The item's mark (an entry recorded without its contents), or null.
    const TEntryMark* MarkOf(const TFoldInfo& item) const {
        return report_ ? report_->Marks().Of(&item) : nullptr;
    }

    TFormatSource format_;
    const TFolioscope* report_ = nullptr;
    std::vector<TFoldInfo*> rows_;
    double levelSize_ = 0;
    bool suspended_ = false;
    TRenameHandler rename_;
};

}  // namespace fscope
