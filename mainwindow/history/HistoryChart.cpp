/*
 * Draws a folder's recorded sizes as a line over a date axis. The constructor builds the chart
 * once, with one date axis and one value axis both attached to the single series. Show then
 * refills that series, picks a binary unit from the largest size so the values read small, sets
 * both ranges and the title, and writes a text summary as the accessible description.
 */
#include "mainwindow/history/HistoryChart.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "common/PathText.h"
#include "history/HistoryText.h"

namespace fscope {

namespace {

// A binary size unit: its size in bytes and the name shown in the axis title.
struct TUnit {
    double bytes;
    const char* name;
};

// The largest unit the biggest size reaches at least once, so the axis reads 1 to 1023.
TUnit UnitFor(double largest) {
    static const TUnit units[] = {{1, "bytes"},
                                  {1024.0, "KB"},
                                  {1024.0 * 1024, "MB"},
                                  {1024.0 * 1024 * 1024, "GB"},
                                  {1024.0 * 1024 * 1024 * 1024, "TB"}};
    TUnit chosen = units[0];
    for (const TUnit& unit : units)
        if (largest >= unit.bytes) chosen = unit;
    return chosen;
}

}  // namespace

THistoryChart::THistoryChart(std::function<std::string(double)> sizeText, QWidget* parent)
    : QChartView(parent), sizeText_(std::move(sizeText)), series_(new QLineSeries) {
    setObjectName("chvHistory");
    setAccessibleName("Size over time");
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(160);
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    // A mark on every point, so a lone snapshot still shows as a dot.
    series_->setPointsVisible(true);
    chart->addSeries(series_);
    auto* time = new QDateTimeAxis;
    time->setFormat("yyyy-MM-dd");
    time->setTickCount(5);
    auto* size = new QValueAxis;
    size->setLabelFormat("%.1f");
    size->setTickCount(5);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(size, Qt::AlignLeft);
    series_->attachAxis(time);
    series_->attachAxis(size);
    setChart(chart);  // the view owns the chart, the chart its series and axes
}

void THistoryChart::Show(const std::string& folder, const std::vector<TFolderPoint>& points) {
    // The constructor added exactly one axis of each orientation, so front() is the date axis and
    // the value axis; the casts rely on that.
    auto* time = qobject_cast<QDateTimeAxis*>(chart()->axes(Qt::Horizontal).front());
    auto* size = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).front());
    series_->clear();
    // With no points the series stays empty and the titles go blank; the axis ranges and
    // UnitBytes() keep their last values.
    if (points.empty()) {
        chart()->setTitle({});
        size->setTitleText({});
        setAccessibleDescription("No recorded size.");
        return;
    }
    const auto [smallest, largest] = std::minmax_element(
        points.begin(), points.end(), [](const TFolderPoint& a, const TFolderPoint& b) {
            return a.figures.size < b.figures.size;
        });
    const TUnit unit = UnitFor(static_cast<double>(largest->figures.size));
    unitBytes_ = unit.bytes;
    QList<QPointF> line;
    for (const TFolderPoint& point : points)
        line.append({static_cast<double>(point.time) * 1000,
                     static_cast<double>(point.figures.size) / unit.bytes});
    series_->replace(line);
    // A single time still gets an axis a day wide; the sizes start at zero, so growth is seen
    // to scale.
    const int64_t first = points.front().time, last = std::max(points.back().time, first + 86400);
    // Points are oldest first, so front and back bound the range: a single point at t gives t to t
    // + 86400 s.
    time->setRange(QDateTime::fromSecsSinceEpoch(first), QDateTime::fromSecsSinceEpoch(last));
    // Ten percent headroom above the largest size: 4.77 MB tops the axis near 5.25, and all-zero
    // sizes still get 0 to 1.
    size->setRange(0, std::max(1.0, static_cast<double>(largest->figures.size) / unit.bytes * 1.1));
    size->setTitleText(QString("Size (%1)").arg(unit.name));
    chart()->setTitle("Size of " + PathText(folder));
    // Each summary entry is a time and its size written by the sizeText given to the constructor.
    const auto sized = [this](const TFolderPoint& point) {
        return QString::fromStdString(RecordedTimeText(point.time) + ": " +
                                      sizeText_(static_cast<double>(point.figures.size)));
    };
    setAccessibleDescription(
        QString("%1 recorded times. First %2; last %3; smallest %4; largest "
                "%5. The table lists every time.")
            .arg(points.size())
            .arg(sized(points.front()), sized(points.back()), sized(*smallest), sized(*largest)));
}

}  // namespace fscope
