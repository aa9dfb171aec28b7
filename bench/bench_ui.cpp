// The scan of a large fixture tree started from the main window, next to the engine's scan of
// the same tree with the same settings and walker threads, in one paired run (the two alternate,
// each going first in every other round). The window's figure runs from the scan command to the
// report shown: the walk and hard-link count on the worker, the job's collection on the window's
// thread, the hand-over (report node, expansion, first File Explorer fill) and the paint that
// follows. Besides: how often a timer on the window's thread fires during the scan (the window
// must keep at least 10 ticks a second), the longest gap between two ticks, and how long
// selecting the report root takes to fill the File Explorer.
//
//   fscope_bench_ui [files] [rounds]     (default 1000000 files, 3 rounds; the tree is generated
//                                         once and reused)

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "TickProbe.h"
#include "WindowBench.h"
#include "common/Options.h"
#include "engine/Folioscope.h"
#include "engine/TreeWalk.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/frame/MainWindow.h"
#include "platform/Paths.h"
#include "workspace/ReportJobs.h"

namespace {

using fscope::bench::Clock;
using fscope::bench::ProcessCpu;
using fscope::bench::Seconds;

double ThreadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

struct TRun {
    double wall = 0;
    double cpu = 0;        // the whole process
    double windowCpu = 0;  // the window's own thread (window runs only)
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The engine alone: a report made as the window makes it (same settings, default walker
// threads), scanned on this thread.
TRun EngineScan(const std::string& root) {
    TRun run;
    const double cpu0 = ProcessCpu();
    const auto t0 = Clock::now();
    auto report =
        std::make_unique<fscope::TFolioscope>(fscope::ScanSettingsFrom(fscope::Options()));
    report->Scan(fscope::WithTrailingDelim(fscope::NormalisePath(root)));
    run.wall = Seconds(t0, Clock::now());
    run.cpu = ProcessCpu() - cpu0;
    report.reset();
    return run;
}

struct TWindowRun : TRun {
    int64_t pollTicks = 0;
    int64_t probeTicks = 0;
    double probePerSecond = 0;
    qint64 longestGap = 0;
    double start = 0;  // the command until the worker has started (the progress shown first)
    double handOver = 0;
};

// The same scan from the window's command, the window's event loop running until the report is
// shown. The window is made and shown before the clock starts.
TWindowRun WindowScan(QApplication& app, const std::string& root, bool selectAfter) {
    fscope::TfrmMain window;
    window.resize(1200, 760);
    window.show();
    app.processEvents();

    TWindowRun run;
    fscope::bench::TTickProbe probe;
    QObject::connect(window.Jobs().findChild<QTimer*>("tmrPoll"), &QTimer::timeout,
                     [&run] { ++run.pollTicks; });
    QEventLoop loop;
    QObject::connect(&window.Jobs(), &fscope::TReportJobs::finished, &loop, &QEventLoop::quit);

    const double cpu0 = ProcessCpu();
    const double windowCpu0 = ThreadCpu();
    const auto t0 = Clock::now();
    probe.Start();
    window.ScanCommands().ScanPath(root);
    run.start = Seconds(t0, Clock::now());
    if (window.ScanRunning()) loop.exec();
    app.processEvents();  // the paint of the shown report
    probe.Stop();
    run.wall = Seconds(t0, Clock::now());
    run.cpu = ProcessCpu() - cpu0;
    run.windowCpu = ThreadCpu() - windowCpu0;
    run.probeTicks = probe.Ticks();
    run.probePerSecond = probe.TicksPerSecond();
    run.longestGap = probe.LongestGap();
    run.handOver = window.LastHandOverSeconds();

    if (selectAfter) {
        // Selecting the report root again, after a folder below it was shown.
        auto* tree = window.findChild<QTreeView*>("tvwFolders");
        fscope::TFolderTreeModel& model = window.TreeModel();
        const QModelIndex report = model.index(0, 0, model.RootIndex());
        tree->selectionModel()->setCurrentIndex(model.index(0, 0, report),
                                                QItemSelectionModel::ClearAndSelect);
        QElapsedTimer select;
        select.start();
        tree->selectionModel()->setCurrentIndex(report, QItemSelectionModel::ClearAndSelect);
        app.processEvents();
        std::printf("select the report root: %.3f s, %zu rows\n",
                    static_cast<double>(select.nsecsElapsed()) / 1e9, window.ExplorerRows().size());
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = fscope::bench::WindowBenchFixture(argc, argv);
    const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
    QApplication app(argc, argv);
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);

    EngineScan(root);  // warm the cache
    std::vector<double> engineWall, engineCpu, windowWall, windowCpu, ratios;
    for (int round = 0; round < rounds; ++round) {
        TRun engine;
        TWindowRun window;
        const bool last = round + 1 == rounds;
        if (round % 2 == 0) {
            engine = EngineScan(root);
            window = WindowScan(app, root, last);
        } else {
            window = WindowScan(app, root, last);
            engine = EngineScan(root);
        }
        std::printf(
            "round %d: engine %.3f s (CPU %.2f s) | window %.3f s (CPU %.2f s, window thread "
            "%.2f s) = %.2fx | load %s\n",
            round + 1, engine.wall, engine.cpu, window.wall, window.cpu, window.windowCpu,
            window.wall / engine.wall, LoadAverage().c_str());
        std::printf(
            "  during the window's scan: poll timer (100 ms) %lld ticks, probe timer (50 ms) "
            "%lld ticks = %.1f per second, longest gap %lld ms; start %.3f s, hand-over %.3f s\n",
            static_cast<long long>(window.pollTicks), static_cast<long long>(window.probeTicks),
            window.probePerSecond, static_cast<long long>(window.longestGap), window.start,
            window.handOver);
        engineWall.push_back(engine.wall);
        engineCpu.push_back(engine.cpu);
        windowWall.push_back(window.wall);
        windowCpu.push_back(window.cpu);
        ratios.push_back(window.wall / engine.wall);
    }
    const auto best = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    std::printf(
        "engine scan (same settings, %u walker threads): %.3f s median (best %.3f s), CPU %.2f s\n",
        fscope::TTreeWalk::DefaultThreads(), Median(engineWall), best(engineWall),
        Median(engineCpu));
    std::printf(
        "window scan (command to report shown):        %.3f s median (best %.3f s), CPU %.2f s\n",
        Median(windowWall), best(windowWall), Median(windowCpu));
    std::printf("window / engine: %.2fx median of paired rounds (%.2fx of medians)\n",
                Median(ratios), Median(windowWall) / Median(engineWall));
    return 0;
}
