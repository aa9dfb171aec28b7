#include "workspace/ReportJobs.h"

#include <QCoreApplication>
#include <QTimer>
#include <mutex>
#include <new>
#include <utility>

#include "workspace/ReportStore.h"
#include "workspace/ScanJob.h"

namespace fscope {

namespace {

TReportUse UseFor(TJobKind kind) {
    switch (kind) {
        case TJobKind::Scan:
        case TJobKind::CustomScan:
            return TReportUse::Scanning;
        case TJobKind::Load:
            return TReportUse::Loading;
        case TJobKind::Save:
            return TReportUse::Saving;
        case TJobKind::Update:
            return TReportUse::Updating;
        case TJobKind::Read:
            return TReportUse::Reading;
    }
    return TReportUse::None;
}

}  // namespace

// How a worker reaches the runner when its job ends: a worker left running at close may end
// after the runner is gone, so it posts only under the lock and while the runner is set.
struct TReportJobs::Wake {
    std::mutex mutex;
    TReportJobs* jobs = nullptr;

    void Post() {
        std::lock_guard lock(mutex);
        if (jobs)
            QMetaObject::invokeMethod(
                jobs, [target = jobs] { target->Poll(); }, Qt::QueuedConnection);
    }
};

TReportJobs::TReportJobs(TReportStore& store, QObject* parent)
    : QObject(parent), store_(store), wake_(std::make_shared<Wake>()), timer_(new QTimer(this)) {
    wake_->jobs = this;
    timer_->setObjectName("tmrPoll");
    timer_->setInterval(kPollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &TReportJobs::Poll);
}

TReportJobs::~TReportJobs() {
    {
        std::lock_guard lock(wake_->mutex);
        wake_->jobs = nullptr;
    }
    if (worker_ && !StopForClose(std::chrono::milliseconds(0))) return;
}

bool TReportJobs::Start(TJob job) {
    if (Running()) return false;
    TFolioscope* report = job.build ? job.build.get() : job.existing;
    if (!report || !job.work) return false;
    if (!job.build && (!store_.Contains(report) || store_.InUse(report))) return false;

    kind_ = job.kind;
    building_ = std::move(job.build);
    report_ = report;
    done_ = std::move(job.done);
    store_.SetUse(report, UseFor(kind_));
    report->FStop = false;
    if (!job.headline.isEmpty() && progressFactory_)
        progress_ = progressFactory_(*report, job.headline);
    if (job.paintFirst) QCoreApplication::processEvents();
    worker_ =
        std::make_unique<TScanJob>([report, work = std::move(job.work)] { return work(*report); },
                                   [wake = wake_] { wake->Post(); });
    timer_->start();
    emit started();
    return true;
}

bool TReportJobs::Stop() {
    if (!report_) return false;
    report_->FStop = true;
    return true;
}

void TReportJobs::Poll() {
    if (!worker_ || !worker_->Finished()) return;
    TJobResult result;
    result.report = report_;
    try {
        result.ok = worker_->Take();
    } catch (const std::bad_alloc&) {
        // A load tells its own out-of-memory reason; memory refused elsewhere still gets words.
        result.error = kind_ == TJobKind::Load ? "Not enough memory to load the disk report"
                                               : "Not enough memory to finish the work";
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    result.built = std::move(building_);
    std::function<void(TJobResult)> done = std::move(done_);
    Clear();
    if (done) done(std::move(result));
    emit finished();
}

void TReportJobs::Clear() {
    timer_->stop();
    progress_.reset();
    worker_.reset();
    building_.reset();
    if (report_) store_.SetUse(report_, TReportUse::None);
    report_ = nullptr;
    done_ = nullptr;
}

bool TReportJobs::StopForClose(std::chrono::milliseconds wait) {
    if (!worker_) return true;
    timer_->stop();
    progress_.reset();
    Stop();
    if (worker_->WaitFor(wait)) {
        // The result no longer matters: the window is closing.
        Clear();
        return true;
    }
    // The worker may write its report (and, for an update or a save, read a stored one) at
    // any time from now on: nothing it can reach is ever freed.
    worker_->Abandon();
    (void)worker_.release();
    (void)building_.release();
    store_.KeepAllUntilExit();
    report_ = nullptr;
    done_ = nullptr;
    workerLeftRunning_ = true;
    return false;
}

}  // namespace fscope
