#pragma once
// The File Viewer's list lvwFolders as a virtual model over TViewerRows: ten columns whose texts
// are made in data() when the view asks for a row, never by changing a node. Rows are references
// into one report; the model never owns them. Files gone from the disk (nodes of an older
// report) are drawn struck out in grey.

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "viewer/ViewerRows.h"

namespace fscope {

class TViewerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The tooltip of a file gone from the disk (drawn struck out, in grey).
    static constexpr const char* kRemovedHint = "Removed since the saved report";

    // `decimals` gives the Decimals setting when a size text is made.
    explicit TViewerModel(std::function<std::string()> decimals, QObject* parent = nullptr);

    TViewerRows& Rows() { return rows_; }
    const TViewerRows& Rows() const { return rows_; }
    // Each change of the rows is a model reset: the view drops its selection.
    void ShowList(const TFolioscope* report, TFileList list);
    void ShowFilteredRows(std::vector<TFoldInfo*> filtered, size_t cut);
    void RemoveFilter();
    void Remove(const std::unordered_set<const TFoldInfo*>& gone);
    void Clear();
    // Sorts the shown rows; the view's selection follows its entries.
    void Sort(int column, int order);

    // FSizeUnit: "GEN", "B", "KB", "MB" or "GB".
    const std::string& SizeUnit() const { return sizeUnit_; }
    void SetSizeUnit(const std::string& unit);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static int DefaultWidth(int column);

private:
    void Reset(const std::function<void(TViewerRows&)>& change);
    QString Text(const TFoldInfo& item, int column) const;

    std::function<std::string()> decimals_;
    TViewerRows rows_;
    std::string sizeUnit_ = "GEN";
};

}  // namespace fscope
