// The report tabs of the main window at the root of a large scanned fixture tree: how long
// showing each tab takes (the report computed, the list filled and painted once), and how long
// switching back to a tab whose report is already computed takes.
//
//   fscope_bench_report_tabs [files]     (default 1000000; the tree is generated once and reused)

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowBench.h"
#include "common/Options.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/frame/MainWindow.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"

namespace {

// Shows `page` and lets the window paint it; the seconds it took.
double ShowAndPaint(QApplication& app, fscope::TfrmMain& window, QWidget* page) {
    QElapsedTimer clock;
    clock.start();
    window.Pages().setCurrentWidget(page);
    window.repaint();
    app.processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = fscope::bench::WindowBenchFixture(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);
    fscope::TfrmMain window;
    fscope::bench::ScanInWindow(app, window, root);
    std::printf("report root: %zu File Explorer rows\n", window.ExplorerRows().size());

    constexpr fscope::TReportKind kinds[] = {
        fscope::TReportKind::FileTypes, fscope::TReportKind::Attr,      fscope::TReportKind::Size,
        fscope::TReportKind::Date,      fscope::TReportKind::Time,      fscope::TReportKind::Owner,
        fscope::TReportKind::Sp,        fscope::TReportKind::AllFolders};
    for (fscope::TReportKind kind : kinds) {
        fscope::TReportTab& tab = window.ReportTabs().Tab(kind);
        const double first = ShowAndPaint(app, window, &tab);
        ShowAndPaint(app, window, &window.ExplorerTab());
        const double again = ShowAndPaint(app, window, &tab);
        std::printf("%-32s first show %.3f s, shown again %.1f ms, %zu rows\n",
                    window.Pages().tabText(window.Pages().indexOf(&tab)).toUtf8().constData(),
                    first, again * 1000, window.ReportTabs().Reports().RowCount(kind));
        ShowAndPaint(app, window, &window.ExplorerTab());
    }
    return 0;
}
