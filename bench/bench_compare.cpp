// Comparing two snapshots of a generated tree: the tree scanned (the older report) against a
// copy of it with 1% of its files changed (the newer report: the older one saved, loaded back
// and edited in memory, so no second tree of a million files is written to disk). Measured: the
// comparison in memory, and fscopecmd /C on the two archives as a child process (wall, CPU and
// peak memory against the two reports' own bytes).
//   fscope_bench_compare [file count = 1000000 | --tree DIR] [runs = 3]

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "compare/CompareReports.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

void CollectFiles(TFoldList& list, std::vector<TFoldInfo*>& files) {
    std::vector<TFoldList*> stack{&list};
    while (!stack.empty()) {
        TFoldList* folder = stack.back();
        stack.pop_back();
        for (TFoldInfo* node : *folder) {
            if (node->IsFolder())
                stack.push_back(static_cast<TFoldList*>(node->FItems));
            else
                files.push_back(node);
        }
    }
}

// Changes every hundredth file, in turn: grown, shrunk, removed, touched, or joined by a new
// file beside it. Returns the number of files changed.
size_t ChangeOnePercent(TFolioscope& report) {
    std::vector<TFoldInfo*> files;
    CollectFiles(report.FItems, files);
    size_t changed = 0;
    for (size_t i = 0; i < files.size(); i += 100, ++changed) {
        TFoldInfo* file = files[i];
        switch (i / 100 % 5) {
            case 0:
                file->FSize += 3 * 4096;
                break;
            case 1:
                file->FSize = std::floor(file->FSize / 2);
                break;
            case 2:
                report.Unlink(file);
                continue;
            case 3:
                file->FModified = file->FModified + 1;
                continue;  // a day later, same size
            case 4: {
                TFoldInfo* added = report.NewFile(file->FParent, "added-" + std::to_string(i));
                added->FSize = 1000;
                added->SetAllocSize(report.AllocSizeOf(1000));
                added->FModified = TDateTime(file->FModified);
                continue;
            }
        }
        file->SetAllocSize(report.AllocSizeOf(file->FSize));
    }
    return changed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string root = TakeBenchTree(args, 1000000);
    const int runs = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 3;
    // Beside the tree, which may be one the benchmark must not write into.
    const std::string work = "/tmp/fscope-bench-compare";
    mkdir(work.c_str(), 0755);
    const std::string olderArchive = work + "/older.mxf", newerArchive = work + "/newer.mxf";
    std::printf("tree: %s\n", root.c_str());
    PrintLoad("now");

    auto older = std::make_unique<TFolioscope>();
    older->Scan(root + "/");
    SaveReportArchive(*older, olderArchive);
    auto newer = std::make_unique<TFolioscope>();
    LoadReportArchive(*newer, olderArchive);
    const size_t changed = ChangeOnePercent(*newer);
    SaveReportArchive(*newer, newerArchive);

    double best = 1e9;
    TChangeTree tree;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        tree = CompareReports(*older, *newer);
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    const TFolderChange& top = tree.Root();
    const size_t treeBytes = tree.Folders().capacity() * sizeof(TFolderChange) +
                             tree.Files().capacity() * sizeof(TFileChange);
    std::printf(
        "files changed: %zu; found: %lld new, %lld removed, %lld grown, %lld shrunk, %lld in "
        "time only; %zu folders in the change tree\n",
        changed, static_cast<long long>(top.changes.newFiles),
        static_cast<long long>(top.changes.removedFiles),
        static_cast<long long>(top.changes.grownFiles),
        static_cast<long long>(top.changes.shrunkFiles),
        static_cast<long long>(top.changes.timeOnlyFiles), tree.Folders().size());
    std::printf("in memory (scan against loaded report): %.3f s best of %d; change tree %.1f MB\n",
                best, runs, treeBytes / 1048576.0);

    const size_t reportsBytes = older->MemoryBytes() + newer->MemoryBytes();
    // One archive loaded in-process: /C loads its two side by side, then compares.
    {
        auto loaded = std::make_unique<TFolioscope>();
        const double c0 = ProcessCpu();
        const auto t0 = Clock::now();
        LoadReportArchive(*loaded, newerArchive);
        std::printf("one archive loaded in-process: %.2f s wall, %.2f s cpu\n",
                    Seconds(t0, Clock::now()), ProcessCpu() - c0);
    }
    tree = TChangeTree();
    older.reset();
    newer.reset();
    const std::string cmd =
        std::string(FSCOPECMD_PATH) + " /C '" + olderArchive + "' '" + newerArchive + "'";
    const TMeasure table = Best(cmd, runs);
    const TMeasure csv = Best(cmd + " '" + work + "/changes.csv'", runs);
    Print("fscopecmd /C (table)", table);
    Print("fscopecmd /C (CSV)", csv);
    const double reportsMb = reportsBytes / 1048576.0;
    std::printf("two reports %.1f MB; fscopecmd /C peak %.1f MB = reports + %.1f MB\n", reportsMb,
                table.peakKb / 1024.0, table.peakKb / 1024.0 - reportsMb);
    return 0;
}
