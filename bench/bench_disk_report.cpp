// Load from Disk and Save to Disk of a large report through the main window: the time from
// the command to the report shown (worker, hand-over, tree node and first File Explorer fill)
// and to the saved archive, with how often a timer on the window's thread fires meanwhile (the
// window must keep at least 8 ticks a second).
//
//   fscope_bench_disk_report [files]     (default 1000000; tree and archive made once, reused)

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "FixtureTree.h"
#include "TickProbe.h"
#include "common/Options.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/frame/MainWindow.h"
#include "platform/Paths.h"
#include "workspace/ReportJobs.h"

namespace {

// Runs `command` and the event loop until the window's job has ended; prints the figures.
void Measure(QApplication& app, fscope::TfrmMain& window, const char* what,
             const std::function<void()>& command) {
    fscope::bench::TTickProbe probe;
    probe.Start();
    command();
    while (window.ScanRunning()) app.processEvents(QEventLoop::WaitForMoreEvents, 20);
    app.processEvents();
    probe.Stop();
    std::printf("%s: %.3f s; probe timer (50 ms) %.1f ticks a second, longest gap %lld ms\n", what,
                probe.Seconds(), probe.TicksPerSecond(),
                static_cast<long long>(probe.LongestGap()));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::string root = fscope::bench::DefaultFixturePath(files);
    fscope::bench::GenerateFixtureTree(root, files, 1);
    const std::string archive = root.substr(0, root.find_last_not_of('/') + 1) + ".mxf";
    if (!std::filesystem::exists(archive)) {
        fscope::TFolioscope report;
        report.Scan(fscope::WithTrailingDelim(root));
        fscope::SaveReportArchive(report, archive);
    }
    std::printf("archive: %s (%llu files, %llu bytes)\n", archive.c_str(),
                static_cast<unsigned long long>(files),
                static_cast<unsigned long long>(std::filesystem::file_size(archive)));

    QApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    fscope::Options() = fscope::DefaultOptions();
    fscope::Options().Reginfo.ShowTips.assign(1, '0');  // g++ 12: see WindowBench.h
    fscope::TfrmMain window;
    window.show();

    Measure(app, window, "load (worker, hand-over, first fill)",
            [&] { window.DiskReportCommands().LoadSavedReport(archive); });
    std::printf("  of which the hand-over: %.3f s, %zu rows shown\n", window.LastHandOverSeconds(),
                window.ExplorerRows().size());
    const std::string copy = config.path().toStdString() + "/copy.mxf";
    std::filesystem::copy_file(archive, copy);
    window.CurReport()->FFileName = copy;  // saved back without a dialog
    Measure(app, window, "save", [&] { window.DiskReportCommands().SaveToDisk(); });
    return 0;
}
