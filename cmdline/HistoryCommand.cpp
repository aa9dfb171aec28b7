/*
 * Carries out the history commands. Each opens the store through WithStore, which turns any
 * exception into a reason and false, and does its work on the opened store. RecordScan scans first
 * and opens the store only after the scan found something. RecordReports loads saved reports and
 * skips the ones the store already has. PrintFolderHistory prints a folder's recorded points with
 * their growth, and ThinHistory applies a thinning plan.
 */
#include "cmdline/HistoryCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "cmdline/CommandLine.h"
#include "history/HistoryText.h"
#include "history/OpenStore.h"
#include "history/SnapshotOf.h"
#include "ncdu/ReportFile.h"

namespace fscope {

namespace {

// The folder history lists this many growth rows, measured over a span set by kGrowthDays.
constexpr size_t kGrowthRows = 20;
constexpr int64_t kGrowthDays = 30;

// Runs `work` on the opened store; false with `reason` set when it throws.
template <class Work>
bool WithStore(const std::string& store, std::string& reason, Work&& work) {
    try {
        const std::unique_ptr<IHistoryStore> opened = OpenHistoryStore(store);
        return work(*opened);
    } catch (const std::bad_alloc&) {
        reason = "Not enough memory to record the snapshot";
    } catch (const std::exception& e) {
        reason = e.what();
    }
    return false;
}

}  // namespace

bool RecordScan(const std::string& path, const std::string& store, const std::string& host,
                std::string& reason, const TScanSettings& settings) {
    // The time is read before the scan, so the snapshot carries the moment the scan began.
    const std::time_t taken = std::time(nullptr);
    TFolioscope report{settings};
    if (!ScanForSnapshot(report, path, reason)) return false;
    return WithStore(store, reason, [&](IHistoryStore& opened) {
        opened.Record(SnapshotOf(report, host, taken, FSCOPE_VERSION));
        return true;
    });
}

bool RecordReports(const std::vector<std::string>& files, const std::string& store,
                   const std::string& host, std::string& reason) {
    return WithStore(store, reason, [&](IHistoryStore& opened) {
        // The snapshot list is read once and extended as files are recorded, so the same report
        // named twice in one call is recorded once.
        std::vector<TSnapshotInfo> recorded = opened.Snapshots(host);
        std::string failures;
        for (const std::string& file : files) {
            try {
                struct stat st {};
                if (::stat(file.c_str(), &st) != 0) throw std::runtime_error("cannot be read");
                TFolioscope report;
                LoadReportFile(report, file);
                // A report counts as recorded when both its root and the file's modification time
                // match a snapshot of this host.
                const bool known = std::any_of(recorded.begin(), recorded.end(), [&](auto& s) {
                    return s.root == report.FRootPath && s.time == st.st_mtime;
                });
                if (known) continue;
                const int64_t id =
                    opened.Record(SnapshotOf(report, host, st.st_mtime, FSCOPE_VERSION));
                recorded.push_back({id, host, report.FRootPath, FSCOPE_VERSION, st.st_mtime, {}});
            } catch (const EHistoryError&) {
                throw;  // the store failed: the files after this one would fail alike
            } catch (const std::exception& e) {
                const std::string what = e.what();
                // One unreadable file does not stop the rest. The reasons are joined with "; " and
                // reported once every file has been tried.
                failures +=
                    (failures.empty() ? "" : "; ") +
                    (what.find(file) != std::string::npos ? what : "\"" + file + "\": " + what);
            }
        }
        if (failures.empty()) return true;
        reason = "Not recorded: " + failures;
        return false;
    });
}

bool PrintFolderHistory(const std::string& folder, const std::string& store,
                        const std::string& host, std::ostream& out, std::string& reason) {
    return WithStore(store, reason, [&](IHistoryStore& opened) {
        const std::vector<TFolderPoint> points = opened.FolderHistory(host, folder);
        if (points.empty()) {
            reason = "No snapshot of " + host + " in \"" + opened.Name() + "\" recorded \"" +
                     folder + "\"";
            return false;
        }
        // Growth runs from the point GrowthStart picks within kGrowthDays to the latest point, the
        // last one in the list.
        const TFolderPoint& then = points[GrowthStart(points, kGrowthDays)];
        const TFolderPoint& now = points.back();
        out << FolderHistoryText(folder, host, points, then, now,
                                 opened.Growth(then.snapshot, now.snapshot, folder, kGrowthRows));
        return true;
    });
}

bool ThinHistory(const TThinPlan& plan, const std::string& store, std::time_t now,
                 std::string& reason) {
    return WithStore(store, reason, [&](IHistoryStore& opened) {
        ThinStore(opened, plan, now);
        return true;
    });
}

}  // namespace fscope
