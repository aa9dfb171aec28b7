#pragma once
// ReportJobs: the one worker of the window. A job (scan, custom scan, load, save or update)
// runs on its own thread over a report the window does not touch until the job is handed back:
// a new report is owned by the job meanwhile, an existing one is marked in use in the store.
// The runner owns the window's run-time flags Busy (scan, custom scan, load) and Updating
// (update), the report being built (ScanReport), Stop and the wait when the window closes. The
// window's timer is not needed: the worker wakes the runner on the window thread as its job
// ends (the runner also polls about ten times a second) and the runner calls the job's Done
// there. Needs no window (progress is shown through the factory the window installs).

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/Folioscope.h"

class QTimer;

namespace fscope {

class TReportStore;
class TScanJob;

// Read: a job that only reads an existing report (like Save, it leaves Busy and Updating off).
enum class TJobKind { Scan, CustomScan, Load, Save, Update, Read };

// What a finished job hands back.
struct TJobResult {
    bool ok = false;                     // the work returned true
    std::string error;                   // what the work threw (ok is false then)
    std::unique_ptr<TFolioscope> built;  // the new report of a scan, custom scan or load
    TFolioscope* report = nullptr;       // the report the job built or worked on
};

struct TJob {
    TJobKind kind = TJobKind::Scan;
    // A new report to build (scan, custom scan, load), or null with `existing` set.
    std::unique_ptr<TFolioscope> build;
    TFolioscope* existing = nullptr;  // the report a save, an update or a read works on
    // Runs on the worker; may throw.
    std::function<bool(TFolioscope& report)> work;
    // Runs on the window thread once the job has left the runner (Busy and Updating cleared,
    // the progress closed, the marks removed).
    std::function<void(TJobResult result)> done;
    QString headline;         // the progress window's headline; empty: no progress window
    bool paintFirst = false;  // let the window paint the progress before the work starts
};

// The progress shown while a job runs; destroying it closes it.
class IJobProgress {
public:
    virtual ~IJobProgress() = default;
};
using TProgressFactory =
    std::function<std::unique_ptr<IJobProgress>(TFolioscope& report, const QString& headline)>;

class TReportJobs : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMilliseconds = 100;

    explicit TReportJobs(TReportStore& store, QObject* parent = nullptr);
    ~TReportJobs() override;

    void SetProgressFactory(TProgressFactory factory) { progressFactory_ = std::move(factory); }

    // Starts `job`; false (nothing started) while another job runs, or when the report of a
    // save or update is in use or not in the store.
    bool Start(TJob job);

    bool Running() const { return worker_ != nullptr; }
    bool Busy() const {
        return Running() && kind_ != TJobKind::Save && kind_ != TJobKind::Update &&
               kind_ != TJobKind::Read;
    }
    bool Updating() const { return Running() && kind_ == TJobKind::Update; }
    // The report being scanned, loaded, updated or saved; null when idle.
    TFolioscope* ScanReport() const { return report_; }

    // Asks the running job to stop (its report's FStop); false when nothing runs.
    bool Stop();
    // Collects a finished job (what the runner's own timer does).
    void Poll();

    // Closing: asks the job to stop and waits at most `wait`. False when the worker had to be
    // left running (a hung network mount): its report is never freed, nor is any in the store.
    bool StopForClose(std::chrono::milliseconds wait);
    bool WorkerLeftRunning() const { return workerLeftRunning_; }

signals:
    void started();
    void finished();  // after the job's Done ran

private:
    struct Wake;
    void Clear();

    TReportStore& store_;
    std::shared_ptr<Wake> wake_;
    TProgressFactory progressFactory_;
    QTimer* timer_;
    std::unique_ptr<TScanJob> worker_;
    std::unique_ptr<IJobProgress> progress_;
    std::unique_ptr<TFolioscope> building_;
    TFolioscope* report_ = nullptr;
    TJobKind kind_ = TJobKind::Scan;
    std::function<void(TJobResult)> done_;
    bool workerLeftRunning_ = false;
};

}  // namespace fscope
