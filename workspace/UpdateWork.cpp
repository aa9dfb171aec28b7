/*
 * Runs an update on the worker and recounts the report's totals whether the update finishes, stops
 * or throws.
 */
#include "workspace/UpdateWork.h"

#include "engine/ReportRecount.h"

namespace fscope {

bool UpdateOnWorker(TFolioscope& report) {
    try {
        report.UpdateReport();
    } catch (...) {
        RecountReport(report);
        throw;
    }
    RecountReport(report);
    return !report.FStop;
}

}  // namespace fscope
