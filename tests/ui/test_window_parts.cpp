// The window's parts that need no window: the report store and its in-use question, the job
// runner, the command table, and the File Explorer model's totals and sort.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "FakeEntrySource.h"
#include "mainwindow/ActionTable.h"
#include "mainwindow/ExplorerModel.h"
#include "mainwindow/ReportJobs.h"
#include "mainwindow/ReportStore.h"
#include "reports/FolderTotals.h"

namespace fscope::test {
namespace {

std::unique_ptr<TFolioscope> NewReport() { return std::make_unique<TFolioscope>(TScanSettings{}); }

TEST(ReportStore, RemovalIsAnnouncedAndRefusedWhileInUse) {
    TReportStore store;
    TFolioscope* first = store.Add(NewReport());
    TFolioscope* second = store.Add(NewReport());
    EXPECT_EQ(store.CurReport(), second);
    store.SetCurReport(first);
    EXPECT_EQ(store.CurReport(), first);

    std::vector<TFolioscope*> announced;
    QObject::connect(&store, &TReportStore::reportRemoving,
                     [&](TFolioscope* report) { announced.push_back(report); });
    store.SetUse(first, TReportUse::Saving);
    EXPECT_TRUE(store.InUse(first));
    EXPECT_FALSE(store.Remove(first));  // a job reads it
    EXPECT_TRUE(announced.empty());
    store.SetUse(first, TReportUse::None);
    EXPECT_TRUE(store.Remove(first));
    EXPECT_EQ(announced, std::vector<TFolioscope*>{first});
    EXPECT_EQ(store.CurReport(), nullptr);
    EXPECT_EQ(store.ReportList().size(), 1u);
    EXPECT_FALSE(store.Remove(first));  // gone already
    std::unique_ptr<TFolioscope> taken = store.Take(second);
    EXPECT_EQ(taken.get(), second);
    EXPECT_TRUE(store.Empty());
}

class ReportJobsTest : public ::testing::Test {
protected:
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

TEST(ActionTable, RowsOwnOneActionThatItemsMirrorAndTrigger) {
    QWidget window;
    std::vector<std::string> ran;
    TActionTable table(window, [&ran](const std::function<void()>& command) {
        ran.push_back("run");
        command();
    });
    bool allowed = false;
    table.Add({"actGo", "File", "&Go", QKeySequence(Qt::Key_F9), nullptr, "Go on",
               [&ran] { ran.push_back("go"); },
               Requires([&allowed] { return allowed; }, "Open a report first")});
    table.Add({"actLater", "File", "Later", {}, nullptr, {}, nullptr, nullptr});
    QAction* go = table.Action("actGo");
    EXPECT_EQ(go->parent(), &window);
    EXPECT_TRUE(window.actions().contains(go));
    EXPECT_EQ(go->shortcutContext(), Qt::WindowShortcut);
    EXPECT_FALSE(table.Action("actLater")->isEnabled());
    EXPECT_THROW(table.Action("actMissing"), std::logic_error);

    QObject menu;
    QAction* item = table.Item("actGo", "Go1", "Go &now", &menu);
    EXPECT_EQ(item->objectName(), "Go1");
    EXPECT_EQ(item->text(), "Go &now");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(item->shortcutContext(), Qt::WidgetShortcut);
    table.Update();
    EXPECT_FALSE(go->isEnabled());
    EXPECT_FALSE(item->isEnabled());
    // A disabled command says why, wherever it is shown; the reason goes once it is available.
    EXPECT_EQ(item->toolTip(), "Go on\nOpen a report first");
    EXPECT_EQ(item->statusTip(), "Open a report first");
    EXPECT_EQ(table.Action("actLater")->statusTip(), "Not available on this system");
    allowed = true;
    table.Update();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), "Go on");
    EXPECT_EQ(item->statusTip(), "");
    table.Update();  // a command not offered stays disabled whatever its rule
    EXPECT_FALSE(table.Action("actLater")->isEnabled());
    item->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"run", "go"}));
}

// Two folders and two files of a fixture report, as the File Explorer rows.
class ExplorerRowsTest : public ::testing::Test {
protected:
    ExplorerRowsTest() {
        source.AddFile("b-dir/x.bin", 300);
        source.AddFile("b-dir/sub/y.bin", 200);
        source.AddFolder("empty");
        source.AddFile("a.txt", 50);
        source.AddFile("c.txt", 10);
        report.SetEntrySource(&source);
        report.Scan("/fake/");
    }
    TFakeEntrySource source;
    TFolioscope report{TScanSettings{}};
};

TEST_F(ExplorerRowsTest, TotalsCountWhatIsBelowTheFolderRows) {
    std::vector<TFoldInfo*> rows(report.FItems.begin(), report.FItems.end());
    for (TFoldInfo* row : rows)
        if (row->IsFolder()) FolderTotals(row);
    const TRowTotals totals = RowTotals(rows);
    EXPECT_DOUBLE_EQ(totals.size, 560);
    EXPECT_EQ(totals.files, 4);
    EXPECT_EQ(totals.folders, 3);  // b-dir, its sub, empty
    const TRowTotals none = RowTotals({});
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(none.files + none.folders, 0);
}

TEST_F(ExplorerRowsTest, SelectionFollowsItsEntriesThroughASort) {
    TExplorerModel model([] { return TSizeFormat{"B", "0"}; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<TFoldInfo*> rows(report.FItems.begin(), report.FItems.end());
    SortExplorerRows(rows, 0, false);
    model.SetRows(&report, rows);
    QItemSelectionModel selection(&model);
    auto rowOf = [&](const char* name) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.RowAt(row)->FName.view() == name) return row;
        return -1;
    };
    selection.select(model.index(rowOf("a.txt"), 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(model.index(rowOf("c.txt"), 0), QItemSelectionModel::NoUpdate);
    model.Sort(static_cast<int>(TExplorerColumn::Name), true);
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model.RowAt(selected.front().row())->FName.view(), "a.txt");
    EXPECT_EQ(model.RowAt(selection.currentIndex().row())->FName.view(), "c.txt");
}

}  // namespace
}  // namespace fscope::test
