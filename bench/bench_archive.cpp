// Disk report archive speed and memory on a generated tree, on a warm cache, with the peers
// measured in the same run: fscopecmd /S against `gdu -n -p -o` and `ncdu -0 -o- | gzip -1`,
// and loading the archive against `gdu -n -p -f` importing its own export. Every command is
// timed as a child process (wall time, CPU time, peak resident memory); the phases of the
// save (scan, write) and the load are also timed in-process. As root, `fscopecmd /S` is also
// timed on a cold cache beside the reference walker on 8 threads and `ncdu -0 -o`, the page
// cache dropped before every run; otherwise, or with FSCOPE_BENCH_WARM_ONLY set in the
// environment, those rows are skipped. FSCOPE_BENCH_BASELINE_CMD names another build's
// fscopecmd to time beside ours.
//   fscope_bench_archive [file count = 1000000] [runs = 1]

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "LimitWalk.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "engine/ReportXmlWriter.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

// The run of median wall time (its CPU time and peak memory with it).
TMeasure MedianOf(std::vector<TMeasure> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const TMeasure& a, const TMeasure& b) { return a.wall < b.wall; });
    if (runs.empty() || runs.front().wall < 0) return {};
    return runs[runs.size() / 2];
}

long long FileBytes(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const std::string root = bench::DefaultFixturePath(count);
    const bench::TFixtureStats stats = bench::GenerateFixtureTree(root, count, 1);
    const std::string work = root + ".archive-bench";
    mkdir(work.c_str(), 0755);
    std::printf("tree: %s (%llu files, %llu folders), load average now: ", root.c_str(),
                static_cast<unsigned long long>(stats.files),
                static_cast<unsigned long long>(stats.folders));
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");
    Measure("du -s '" + root + "'");  // warm the cache

    const std::string archive = work + "/snap.mxf";
    const TMeasure cmd =
        Best(std::string(FSCOPECMD_PATH) + " /S '" + root + "' '" + archive + "'", runs);
    // Another build's fscopecmd, timed in the same run for a before-and-after pair.
    const char* baseline = std::getenv("FSCOPE_BENCH_BASELINE_CMD");
    TMeasure baselineCmd;
    if (baseline)
        baselineCmd =
            Best(std::string(baseline) + " /S '" + root + "' '" + work + "/base.mxf'", runs);
    const TMeasure gduOut = Best("gdu -n -p -o '" + work + "/gdu.json' '" + root + "'", runs);
    const TMeasure ncdu =
        Best("ncdu -0 -x -o- '" + root + "' | gzip -1 > '" + work + "/ncdu.gz'", runs);
    const TMeasure gduIn = Best("gdu -n -p -f '" + work + "/gdu.json'", runs);

    // In-process phases: scan, write the archive, load it back.
    // The scan alone, the fastest of `runs`: what fscopecmd /S is held against.
    std::unique_ptr<TFolioscope> report;
    double scanWall = 1e9, scanCpu = 0;
    for (int r = 0; r < runs; ++r) {
        report = std::make_unique<TFolioscope>();
        const double c0 = ProcessCpu();
        auto s0 = Clock::now();
        report->Scan(root + "/");
        const double wall = Seconds(s0, Clock::now());
        if (wall < scanWall) scanCpu = ProcessCpu() - c0;
        scanWall = std::min(scanWall, wall);
    }
    auto t1 = Clock::now();
    const double w0 = ProcessCpu();
    SaveReportArchive(*report, archive);
    auto t2 = Clock::now();
    const double writeCpu = ProcessCpu() - w0;
    // The same document deflated in one piece on one thread, for comparison.
    const std::string plainArchive = work + "/snap-plain.mxf";
    const double p0 = ProcessCpu();
    auto t3 = Clock::now();
    SaveReportArchive(*report, plainArchive, false);
    const double plainWrite = Seconds(t3, Clock::now());
    const double plainCpu = ProcessCpu() - p0;
    // The document alone, without deflating: on one thread and in parts on several.
    double docWall[2], docCpu[2];
    const unsigned partThreads = std::max(2u, std::min(std::thread::hardware_concurrency(), 4u));
    for (const unsigned threads : {1u, partThreads}) {
        size_t bytes = 0;
        const double c0 = ProcessCpu();
        auto d0 = Clock::now();
        SaveToXml(
            *report, [&](std::string_view text) { bytes += text.size(); }, threads);
        docWall[threads != 1] = Seconds(d0, Clock::now());
        docCpu[threads != 1] = ProcessCpu() - c0;
    }
    const size_t reportBytes = report->MemoryBytes();
    report.reset();
    double bestLoad = 1e9, loadCpu = 0;
    size_t loadedEntries = 0;
    for (int r = 0; r < runs; ++r) {
        auto loaded = std::make_unique<TFolioscope>();
        const double c0 = ProcessCpu();
        auto l0 = Clock::now();
        LoadReportArchive(*loaded, archive);
        const double wall = Seconds(l0, Clock::now());
        if (wall < bestLoad) loadCpu = ProcessCpu() - c0;
        bestLoad = std::min(bestLoad, wall);
        loadedEntries = static_cast<size_t>(loaded->FFileCount) + loaded->FFolderCount;
    }

    Print("fscopecmd /S (scan + archive)", cmd);
    if (baseline) Print("baseline fscopecmd /S", baselineCmd);
    if (std::getenv("FSCOPE_BENCH_WARM_ONLY")) {
        std::printf("cold-cache rows skipped: FSCOPE_BENCH_WARM_ONLY is set\n");
    } else if (DropPageCache()) {
        // Paired cold rounds: the page cache is dropped before every run of every row.
        std::vector<TMeasure> coldCmd, coldLimit, coldNcdu;
        for (int r = 0; r < runs; ++r) {
            DropPageCache();
            coldCmd.push_back(
                Measure(std::string(FSCOPECMD_PATH) + " /S '" + root + "' '" + archive + "'"));
            DropPageCache();
            const TLimitWalkResult l = LimitWalk(root, 8, false);
            coldLimit.push_back({l.wall, l.cpu, 0});
            DropPageCache();
            coldNcdu.push_back(Measure("ncdu -0 -x -o '" + work + "/ncdu-cold' '" + root + "'"));
        }
        const TMeasure c = MedianOf(coldCmd), l = MedianOf(coldLimit), n = MedianOf(coldNcdu);
        std::printf("cold cache, medians of %d rounds:\n", runs);
        Print("fscopecmd /S, cold", c);
        Print("limit walker, 8 threads, cold", l);
        Print("ncdu -0 -o, cold", n);
        if (c.wall > 0 && l.wall > 0 && n.wall > 0)
            std::printf("cold ratios: fscopecmd/limit-8 %.2f, ncdu/fscopecmd %.2f\n",
                        c.wall / l.wall, n.wall / c.wall);
    } else {
        std::printf("cold-cache rows skipped: dropping the page cache needs root\n");
    }
    Print("gdu -n -p -o", gduOut);
    Print("ncdu -0 -o- | gzip -1", ncdu);
    Print("gdu -n -p -f (import)", gduIn);
    std::printf(
        "in-process: scan %.2f s wall %.2f s cpu, write archive %.2f s wall %.2f s cpu, load "
        "archive %.2f s wall %.2f s cpu (%zu entries)\n",
        scanWall, scanCpu, Seconds(t1, t2), writeCpu, bestLoad, loadCpu, loadedEntries);
    if (cmd.wall > 0)
        std::printf("fscopecmd /S over the scan alone: %.2fx wall, %.2fx cpu\n",
                    cmd.wall / scanWall, cmd.cpu / scanCpu);
    std::printf(
        "document alone: one thread %.2f s wall %.2f s cpu, in parts %.2f s wall %.2f s cpu\n",
        docWall[0], docCpu[0], docWall[1], docCpu[1]);
    std::printf("write archive deflated on one thread: %.2f s wall %.2f s cpu, %.1f MB\n",
                plainWrite, plainCpu, FileBytes(plainArchive) / 1048576.0);
    std::printf("archive %.1f MB; report %.1f MB; fscopecmd peak %.1f MB = report + %.1f MB\n",
                FileBytes(archive) / 1048576.0, reportBytes / 1048576.0, cmd.peakKb / 1024.0,
                cmd.peakKb / 1024.0 - reportBytes / 1048576.0);
    if (cmd.wall > 0 && gduOut.wall > 0 && ncdu.wall > 0 && gduIn.wall > 0) {
        std::printf("wall ratios: fscopecmd/gdu %.2f, fscopecmd/ncdu %.2f, load/gdu-import %.2f\n",
                    cmd.wall / gduOut.wall, cmd.wall / ncdu.wall, bestLoad / gduIn.wall);
        std::printf("cpu ratios:  fscopecmd/gdu %.2f, fscopecmd/ncdu %.2f, load/gdu-import %.2f\n",
                    cmd.cpu / gduOut.cpu, cmd.cpu / ncdu.cpu, loadCpu / gduIn.cpu);
    }
    return 0;
}
