// The job runner without a window: one worker at a time, the job handed back once with the flags
// cleared, errors and Stop, jobs on stored reports, and a worker left running at close.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "FakeEntrySource.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope::test {
namespace {

std::unique_ptr<TFolioscope> NewReport() { return std::make_unique<TFolioscope>(TScanSettings{}); }

class ReportJobsTest : public ::testing::Test {
protected:
    // The runner's timer and the worker's wake-up need an event loop, not a window.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_report_jobs";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    ReportJobsTest() {
        source.AddFile("a/one.txt", 10);
        source.AddFile("b/two.txt", 20);
    }
    TJob ScanJob(std::vector<TJobResult>& results) {
        auto report = NewReport();
        report->SetEntrySource(&source);
        TJob job;
        job.kind = TJobKind::Scan;
        job.build = std::move(report);
        job.work = [](TFolioscope& report) { return report.Scan("/fake/"); };
        job.done = [&results](TJobResult result) { results.push_back(std::move(result)); };
        return job;
    }
    static void WaitForEnd(TReportJobs& jobs) {
        for (int round = 0; round < 20000 && jobs.Running(); ++round) QTest::qWait(5);
    }

    TFakeEntrySource source;
    TReportStore store;
    TReportJobs jobs{store};
};

TEST_F(ReportJobsTest, ScanIsHandedBackOnceWithTheFlagsClearedFirst) {
    std::vector<TJobResult> results;
    QSignalSpy started(&jobs, &TReportJobs::started);
    QSignalSpy finished(&jobs, &TReportJobs::finished);
    bool busyInDone = true;
    TJob job = ScanJob(results);
    auto done = std::move(job.done);
    job.done = [&](TJobResult result) {
        busyInDone = jobs.Busy() || jobs.Running() || store.InUse(result.report);
        done(std::move(result));
    };
    source.CloseGateAfter(1);
    ASSERT_TRUE(jobs.Start(std::move(job)));
    source.WaitUntilHeld();
    EXPECT_TRUE(jobs.Busy());
    EXPECT_FALSE(jobs.Updating());
    EXPECT_EQ(store.UseOf(jobs.ScanReport()), TReportUse::Scanning);
    EXPECT_FALSE(jobs.Start(ScanJob(results)));  // one worker at a time
    source.OpenGate();
    WaitForEnd(jobs);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    ASSERT_NE(results[0].built, nullptr);
    EXPECT_EQ(results[0].built->FItems.size(), 2u);
    EXPECT_FALSE(busyInDone);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(jobs.ScanReport(), nullptr);
}

TEST_F(ReportJobsTest, AnEndedJobWakesTheRunnerWithoutItsTimer) {
    std::vector<TJobResult> results;
    ASSERT_TRUE(jobs.Start(ScanJob(results)));
    jobs.findChild<QTimer*>("tmrPoll")->stop();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !jobs.Running(); }, 10000));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
}

TEST_F(ReportJobsTest, StopErrorsAndJobsOnStoredReports) {
    EXPECT_FALSE(jobs.Stop());  // nothing runs

    // A save of a stored report marks it in use and is not Busy; a report not in the store or
    // in use cannot be the subject of a job.
    TFolioscope* stored = store.Add(NewReport());
    std::vector<TJobResult> results;
    bool inUseDuringWork = false;
    TJob save;
    save.kind = TJobKind::Save;
    save.existing = stored;
    save.work = [&](TFolioscope& report) {
        inUseDuringWork = store.UseOf(&report) == TReportUse::Saving;
        throw std::runtime_error("Disk full");
        return true;
    };
    save.done = [&](TJobResult result) { results.push_back(std::move(result)); };
    ASSERT_TRUE(jobs.Start(std::move(save)));
    EXPECT_FALSE(jobs.Busy());
    WaitForEnd(jobs);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(inUseDuringWork);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].error, "Disk full");
    EXPECT_FALSE(store.InUse(stored));

    TFolioscope outside(TScanSettings{});
    TJob update;
    update.kind = TJobKind::Update;
    update.existing = &outside;
    update.work = [](TFolioscope&) { return true; };
    EXPECT_FALSE(jobs.Start(std::move(update)));

    // Stop during a scan: the partial report comes back.
    source.CloseGateAfter(1);
    ASSERT_TRUE(jobs.Start(ScanJob(results)));
    source.OpenGateOn(&jobs.ScanReport()->FStop);
    EXPECT_TRUE(jobs.Stop());
    WaitForEnd(jobs);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].ok);
}

TEST_F(ReportJobsTest, CloseLeavesAHungWorkerAndEveryReportAlone) {
    std::vector<TJobResult> results;
    store.Add(NewReport());
    // A hung mount: the gate never opens, and the source outlives the test as the abandoned
    // worker still holds it.
    auto* hung = new TFakeEntrySource;
    hung->AddFile("a.txt", 1);
    hung->CloseGateAfter(0);
    TJob job = ScanJob(results);
    job.build->SetEntrySource(hung);
    ASSERT_TRUE(jobs.Start(std::move(job)));
    hung->WaitUntilHeld();
    EXPECT_FALSE(jobs.StopForClose(std::chrono::milliseconds(20)));
    EXPECT_TRUE(jobs.WorkerLeftRunning());
    EXPECT_FALSE(jobs.Running());
    EXPECT_TRUE(store.Empty());  // released, not freed
    EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace fscope::test
