// The File Viewer over the all-files list of the 1,000,000-file fixture: the list opened (built,
// sorted, shown and painted), re-sorted by every column, filtered by a name pattern, and
// scrolled to the end and back (each a page painted).
//   fscope_bench_file_viewer [file count = 1000000]

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <ctime>
#include <functional>

#include "WindowBench.h"
#include "mainwindow/commands/ListCommands.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/frame/MainWindow.h"
#include "uikit/ModalHost.h"

namespace {

double Millis(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// CPU time of the window's thread: on a busy machine it stays near what a quiet one would show.
double ThreadCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Shows the viewer without a modal loop and runs the measurements inside it.
class TBenchHost : public fscope::IModalHost {
public:
    std::function<void(QDialog&)> inside;
    int Exec(QDialog& dialog) override {
        dialog.resize(1100, 700);
        dialog.show();
        QApplication::processEvents();
        if (inside) inside(dialog);
        dialog.hide();
        return QDialog::Rejected;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string root = fscope::bench::WindowBenchFixture(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);
    fscope::TfrmMain window;
    fscope::bench::ScanInWindow(app, window, root);

    TBenchHost host;
    fscope::SetModalHost(&host);
    QElapsedTimer clock;
    host.inside = [&](QDialog& dialog) {
        std::printf("all files opened (built, sorted, shown): %.0f ms\n", Millis(clock));
        auto& viewer = static_cast<fscope::TfrmView&>(dialog);
        auto* list = viewer.findChild<QTreeView*>("lvwFolders");
        std::printf("rows: %d\n", list->model()->rowCount());
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            clock.start();
            const double cpu = ThreadCpuMillis();
            emit list->header()->sectionClicked(column);
            app.processEvents();
            std::printf(
                "sort by %-16s %6.0f ms (%4.0f ms of CPU)\n",
                list->model()->headerData(column, Qt::Horizontal).toString().toUtf8().constData(),
                Millis(clock), ThreadCpuMillis() - cpu);
        }
        viewer.findChild<QLineEdit*>("edName")->setText("*7*.txt");
        clock.start();
        viewer.ApplyFilter();
        app.processEvents();
        std::printf("filter \"*7*.txt\": %.0f ms, %d rows\n", Millis(clock),
                    list->model()->rowCount());
        viewer.RemoveFilter();
        app.processEvents();
        clock.start();
        list->scrollToBottom();
        list->repaint();
        const double down = Millis(clock);
        clock.start();
        list->scrollToTop();
        list->repaint();
        std::printf("scroll to the end: %.1f ms, back to the top: %.1f ms\n", down, Millis(clock));
    };
    clock.start();
    window.ListCommands().SpecialFiles("ALLFILES");
    fscope::SetModalHost(nullptr);
    return 0;
}
