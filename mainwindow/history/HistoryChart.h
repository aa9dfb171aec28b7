#pragma once
// The History tab's chart: a folder's size at each recorded time, a line with a mark per
// snapshot over a time axis. Its figures are in the table beside it as well; a screen reader
// hears the chart's summary (first and last time and size, smallest and largest size).

#include <QChartView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "history/HistoryStore.h"

class QLineSeries;

namespace fscope {

class THistoryChart : public QChartView {
    Q_OBJECT
public:
    // `sizeText` writes a size as the window's lists do.
    THistoryChart(std::function<std::string(double bytes)> sizeText, QWidget* parent = nullptr);

    // Shows `points` (oldest first) of `folder`; none: an empty chart.
    void Show(const std::string& folder, const std::vector<TFolderPoint>& points);

    // The size line: x the time in milliseconds since 1970, y the size in the axis unit.
    QLineSeries& Series() const { return *series_; }
    // The bytes of the size axis's unit (1, 1024, 1024², ...).
    double UnitBytes() const { return unitBytes_; }

private:
    std::function<std::string(double)> sizeText_;
    QLineSeries* series_;
    double unitBytes_ = 1;
};

}  // namespace fscope
