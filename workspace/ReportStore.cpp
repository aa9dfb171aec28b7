/*
 * Owns the window's reports as unique_ptrs and tracks the current one and a use mark per report. A
 * marked report cannot be taken or handed out for editing, which keeps a running job's report in
 * place.
 */
#include "workspace/ReportStore.h"

#include <algorithm>

namespace fscope {

TReportStore::~TReportStore() {
    // Views are gone by now; the reports go with the store.
    curReport_ = nullptr;
}

std::vector<std::unique_ptr<TFolioscope>>::iterator TReportStore::Find(const TFolioscope* report) {
    return std::find_if(reports_.begin(), reports_.end(),
                        [report](const auto& owned) { return owned.get() == report; });
}

bool TReportStore::Contains(const TFolioscope* report) const {
    return report && std::any_of(reports_.begin(), reports_.end(),
                                 [report](const auto& owned) { return owned.get() == report; });
}

void TReportStore::SetCurReport(TFolioscope* report) {
    // A pointer that is not in the store clears the current report.
    curReport_ = Contains(report) ? report : nullptr;
}

TFolioscope* TReportStore::Add(std::unique_ptr<TFolioscope> report) {
    // The added report becomes the current one.
    curReport_ = report.get();
    reports_.push_back(std::move(report));
    return curReport_;
}

std::unique_ptr<TFolioscope> TReportStore::Take(TFolioscope* report) {
    const auto found = Find(report);
    // Gives null for a report not in the store or one marked in use.
    if (found == reports_.end() || InUse(report)) return nullptr;
    const auto position = found - reports_.begin();
    // The signal goes out while the report is still in the list and still owned here.
    emit reportRemoving(report);  // listeners may not change the list
    std::unique_ptr<TFolioscope> taken = std::move(reports_[static_cast<size_t>(position)]);
    reports_.erase(reports_.begin() + position);
    if (curReport_ == report) curReport_ = nullptr;
    return taken;
}

bool TReportStore::Remove(TFolioscope* report) {
    std::unique_ptr<TFolioscope> taken = Take(report);
    // The taken report is destroyed when this scope ends.
    return taken != nullptr;
}

void TReportStore::SetUse(const TFolioscope* report, TReportUse use) {
    // None erases the entry, so uses_ holds only marked reports.
    if (use == TReportUse::None)
        uses_.erase(report);
    else
        uses_[report] = use;
}

TReportUse TReportStore::UseOf(const TFolioscope* report) const {
    const auto found = uses_.find(report);
    return found == uses_.end() ? TReportUse::None : found->second;
}

TFolioscope* TReportStore::Editable(const TFolioscope* report) {
    const auto found = Find(report);
    return found == reports_.end() || InUse(report) ? nullptr : found->get();
}

void TReportStore::KeepAllUntilExit() {
    curReport_ = nullptr;
    // release gives up ownership without destroying anything. The reports stay allocated until the
    // process ends, so a worker left running can still reach them.
    for (auto& report : reports_) (void)report.release();
    reports_.clear();
}

}  // namespace fscope
