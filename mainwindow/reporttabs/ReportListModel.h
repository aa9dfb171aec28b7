#pragma once
// One report of the report tabs as a virtual table model over the window's TReports: the rows
// are the report list's records in list order, their texts made in data() when the view asks.
// The percentage column carries its value in the raw-value role for the share-bar delegate.
// The model holds no pointer to a record: Refill (through the tab) only changes how many rows
// it shows, so the view never draws a record a recomputation has freed.

#include <QAbstractTableModel>
#include <functional>
#include <span>

#include "reports/ReportColumns.h"
#include "reports/Reports.h"

namespace fscope {

class TReportListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `reportTotal`: the percent base (the File Explorer total). `suspended`: rows produce
    // nothing (an update changes the report meanwhile).
    TReportListModel(const TReports& reports, TReportKind kind, std::function<double()> reportTotal,
                     std::function<bool()> suspended, QObject* parent = nullptr);

    TReportKind Kind() const { return kind_; }
    // Shows the first `rows` records of the report's list (0: the list is empty); `rows` is the
    // count the report gives with its refill.
    void SetRowCount(size_t rows);
    // The share of a row in the percent base, as its bar shows it.
    double PercentOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant RawValue(int row, const TReportColumn& column) const;

    const TReports& reports_;
    TReportKind kind_;
    std::function<double()> reportTotal_;
    std::function<bool()> suspended_;
    int rows_ = 0;
};

}  // namespace fscope
