// The window's side of deleting many selected files: 10,000 files spread over a 1,000,000-file
// report leave it (a stand-in trash reports every entry as sent), then the tree prefixes and
// the File Explorer are brought up to date, as the file commands do after a delete. The figure
// is what the program adds to the time the trash itself takes.
//   fscope_bench_delete_window [file count = 1000000] [selected = 10000]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "WindowBench.h"
#include "fileops/FileCommands.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/foldertree/FolderTreeView.h"
#include "mainwindow/frame/MainWindow.h"

namespace {

double Seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void CollectFiles(fscope::TFoldList& list, std::vector<fscope::TFoldInfo*>& files) {
    std::vector<fscope::TFoldList*> stack{&list};
    while (!stack.empty()) {
        fscope::TFoldList* current = stack.back();
        stack.pop_back();
        for (fscope::TFoldInfo* node : *current) {
            if (node->IsFolder())
                stack.push_back(static_cast<fscope::TFoldList*>(node->FItems));
            else
                files.push_back(node);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = fscope::bench::WindowBenchFixture(argc, argv);
    const size_t wanted = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000;
    QApplication app(argc, argv);
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);
    fscope::TfrmMain window;
    fscope::bench::ScanInWindow(app, window, root);
    // Every folder of the first two levels has its node, as after a little browsing.
    fscope::TFolderTreeModel& model = window.TreeModel();
    const QModelIndex report = model.index(0, 0, model.RootIndex());
    for (int row = 0; row < model.rowCount(report); ++row)
        window.TreePanel().Tree().expand(model.index(row, 0, report));
    app.processEvents();

    fscope::TFolioscope& shown = *window.CurReport();
    std::vector<fscope::TFoldInfo*> files;
    CollectFiles(shown.FItems, files);
    std::mt19937_64 rng(7);
    std::shuffle(files.begin(), files.end(), rng);
    files.resize(std::min(wanted, files.size()));

    QElapsedTimer clock;
    clock.start();
    fscope::DeleteEntries(shown, files, [](const std::string&, std::string&) { return true; });
    const double snapshot = Seconds(clock);
    window.RefreshTreePrefixes();
    const double prefixes = Seconds(clock) - snapshot;
    window.RefreshView();
    app.processEvents();
    const double total = Seconds(clock);
    std::printf(
        "deleted %zu files: snapshot %.3f s, tree prefixes %.3f s, File Explorer and "
        "visible tab %.3f s, total %.3f s\n",
        files.size(), snapshot, prefixes, total - snapshot - prefixes, total);
    return 0;
}
