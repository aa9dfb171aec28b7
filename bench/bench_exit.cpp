// Ending the program with large reports loaded: two reports of half the entries each (built in
// memory: a tree of folders of 10 files; the second a copy with every hundredth file grown)
// in a shown main window, the second compared with the first in the Changes tab. Each round is
// a fresh child process that builds all this, then closes the window and ends as the program
// does (EndProgram); the parent measures from the close to the child's end, the child prints
// its own steps.
//   fscope_bench_exit [entries in all = 12000000] [rounds = 3]

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WindowBench.h"
#include "common/CustomTypes.h"
#include "mainwindow/commands/CompareCommands.h"
#include "mainwindow/frame/MainWindow.h"
#include "mainwindow/frame/Startup.h"

using namespace fscope;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFilesPerFolder = 10;  // as in a typical home folder
constexpr int kFoldersPerTop = 100;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A report of about `entries` entries below /bench/; `grown` makes every hundredth file larger.
std::unique_ptr<TFolioscope> BuildReport(uint64_t entries, bool grown) {
    auto report = std::make_unique<TFolioscope>();
    report->FRootPath = "/bench/";
    const TDateTime modified = 45000.5;
    uint64_t made = 0;
    uint64_t file = 0;
    for (int top = 0; made < entries; ++top) {
        TFoldInfo* topFolder = report->NewFolder(nullptr, "top" + std::to_string(top));
        ++made;
        for (int sub = 0; sub < kFoldersPerTop && made < entries; ++sub) {
            TFoldInfo* folder = report->NewFolder(topFolder, "folder" + std::to_string(sub));
            ++made;
            for (int n = 0; n < kFilesPerFolder && made < entries; ++n, ++made, ++file) {
                TFoldInfo* entry = report->NewFile(folder, "file" + std::to_string(n) + ".dat");
                const double size = 1000.0 + static_cast<double>(file % 5000) +
                                    (grown && file % 100 == 0 ? 8192 : 0);
                entry->SetFileSizes(size, std::ceil(size / 4096) * 4096);
                entry->FModified = modified;
            }
            folder->FItems->FFileCount = kFilesPerFolder;
        }
    }
    report->FFileCount = static_cast<int32_t>(file);
    report->FFolderCount = static_cast<int32_t>(made - file);
    return report;
}

[[noreturn]] void RunChild(uint64_t entries, int ready) {
    QTemporaryDir config;
    bench::UseFreshSettings(config);
    int argc = 1;
    char name[] = "fscope_bench_exit";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    auto window = std::make_unique<TfrmMain>();
    window->resize(1200, 760);
    window->show();
    const Clock::time_point built = Clock::now();
    std::unique_ptr<TFolioscope> older = BuildReport(entries / 2, false);
    std::unique_ptr<TFolioscope> newer = BuildReport(entries - entries / 2, true);
    const double buildSeconds = SecondsSince(built);
    TFolioscope& olderReport = *older;
    TFolioscope& newerReport = *newer;
    window->AddReportNode(std::move(older), "/bench/", true);
    window->AddReportNode(std::move(newer), "/bench/", true);
    app.processEvents();
    window->CompareCommands().Compare(newerReport, olderReport, nullptr, "older");
    app.processEvents();
    std::fprintf(stderr, "  child: %.1f s to build the reports, then shown and compared\n",
                 buildSeconds);

    const Clock::time_point closing = Clock::now();
    const int64_t start = closing.time_since_epoch().count();
    if (write(ready, &start, sizeof start) != sizeof start) std::_Exit(2);
    window->close();
    const double closeSeconds = SecondsSince(closing);
    const bool ended = EndProgram(std::move(window));
    std::fprintf(stderr, "  child: close %.3f s, EndProgram %.3f s%s\n", closeSeconds,
                 SecondsSince(closing) - closeSeconds, ended ? "" : " (worker left running)");
    std::exit(0);  // the rest as when main returns: the application object, then the process
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const uint64_t entries = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 12000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::printf("exit with two reports of %llu entries in all, compared: %d rounds\n",
                static_cast<unsigned long long>(entries), rounds);
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return 1;
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) {
            close(pipeEnds[0]);
            RunChild(entries, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        int64_t start = 0;
        const bool started = read(pipeEnds[0], &start, sizeof start) == sizeof start;
        int status = 0;
        waitpid(child, &status, 0);
        const Clock::time_point ended = Clock::now();
        close(pipeEnds[0]);
        if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("round %d: the child failed (status %d)\n", round + 1, status);
            return 1;
        }
        const double took =
            std::chrono::duration<double>(ended - Clock::time_point(Clock::duration(start)))
                .count();
        std::printf("round %d: close to process end %.3f s\n", round + 1, took);
        std::fflush(stdout);
        seconds.push_back(took);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("median: %.3f s from the close to the end of the process\n",
                seconds[seconds.size() / 2]);
    return 0;
}
