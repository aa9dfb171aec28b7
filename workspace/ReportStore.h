#pragma once
// ReportStore: the reports of the folder tree (ReportList, in the order added) and the one the
// window shows (CurReport). It answers the question every command asks first: is this report
// in use by a job (being scanned, loaded, updated, saved or read)? A command never reads or changes
// a report in use. Before a report is freed, reportRemoving tells every view to let go of it.
// Window thread only; needs no window.

#include <QObject>
#include <map>
#include <memory>
#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

// Reading: a job reads the report without changing it (the content duplicate search).
enum class TReportUse { None, Scanning, Loading, Updating, Saving, Reading };

class TReportStore : public QObject {
    Q_OBJECT
public:
    explicit TReportStore(QObject* parent = nullptr) : QObject(parent) {}
    ~TReportStore() override;

    const std::vector<std::unique_ptr<TFolioscope>>& ReportList() const { return reports_; }
    bool Empty() const { return reports_.empty(); }
    bool Contains(const TFolioscope* report) const;

    TFolioscope* CurReport() const { return curReport_; }
    // `report` must be in the list (or null).
    void SetCurReport(TFolioscope* report);

    // Appends a report; it becomes CurReport. Returns it.
    TFolioscope* Add(std::unique_ptr<TFolioscope> report);
    // Takes a report out of the list without freeing it (announced like a removal); null when
    // it is not in the list or in use.
    std::unique_ptr<TFolioscope> Take(TFolioscope* report);
    // Frees a report of the list after announcing it; false (nothing done) when it is not in
    // the list or in use.
    bool Remove(TFolioscope* report);

    // The in-use marks, set by the job runner for the reports its worker builds or reads.
    void SetUse(const TFolioscope* report, TReportUse use);
    TReportUse UseOf(const TFolioscope* report) const;
    bool InUse(const TFolioscope* report) const { return UseOf(report) != TReportUse::None; }
    // `report` as a report a command may change: null when it is not in the list or in use.
    TFolioscope* Editable(const TFolioscope* report);

    // A worker was left running at exit and may still write any report: none is freed.
    void KeepAllUntilExit();

signals:
    // `report` leaves the list and is freed (or handed to the caller of Take) right after.
    void reportRemoving(TFolioscope* report);

private:
    std::vector<std::unique_ptr<TFolioscope>>::iterator Find(const TFolioscope* report);

    std::vector<std::unique_ptr<TFolioscope>> reports_;
    TFolioscope* curReport_ = nullptr;
    std::map<const TFolioscope*, TReportUse> uses_;
};

}  // namespace fscope
