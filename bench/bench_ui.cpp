// The main window while it scans a large fixture tree on its worker: how often a timer on the
// window's thread fires (the window must keep at least 10 ticks a second), the longest gap
// between two ticks, and how long selecting the report root takes to fill the File Explorer.
//
//   fscope_bench_ui [files]     (default 1000000; the tree is generated once and reused)

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FixtureTree.h"
#include "TickProbe.h"
#include "WindowBench.h"
#include "common/Options.h"
#include "mainwindow/FolderTreeModel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ReportJobs.h"
#include "mainwindow/ScanCommands.h"

int main(int argc, char** argv) {
    const std::string root = fscope::bench::WindowBenchFixture(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);
    fscope::TfrmMain window;
    window.show();

    fscope::bench::TTickProbe probe;
    probe.Start();
    int64_t windowTicks = 0;
    QObject::connect(window.Jobs().findChild<QTimer*>("tmrPoll"), &QTimer::timeout,
                     [&windowTicks] { ++windowTicks; });
    window.ScanCommands().ScanPath(root);
    while (window.ScanRunning()) app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    probe.Stop();
    const double seconds = probe.Seconds();
    std::printf("scan on the worker: %.2f s\n", seconds);
    std::printf("window poll timer (100 ms): %lld ticks, %.1f per second\n",
                static_cast<long long>(windowTicks), static_cast<double>(windowTicks) / seconds);
    std::printf("probe timer (50 ms): %lld ticks, %.1f per second, longest gap %lld ms\n",
                static_cast<long long>(probe.Ticks()), probe.TicksPerSecond(),
                static_cast<long long>(probe.LongestGap()));
    std::printf("hand-over (report node, expansion, first File Explorer fill): %.3f s\n",
                window.LastHandOverSeconds());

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
    return 0;
}
