// What the progress window's counts cost a scan: the generated tree scanned into a report with
// no progress record, and with one that a second thread polls ten times a second as the window
// does (the folder and the counts), in paired rounds whose order alternates, warm cache. Medians
// of wall and CPU time and the ratio of the polled scan to the plain one; the counts the last
// poll showed are checked against the report.
//   fscope_bench_scan_progress [file count = 1000000] [rounds = 9]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "LimitWalk.h"
#include "engine/Folioscope.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

struct TRun {
    double wall = 0, cpu = 0;
    uint64_t polls = 0;
    TScanCounts last;
    int32_t files = 0, folders = 0;
};

TRun ScanOnce(const std::string& root, bool polled) {
    TRun run;
    TFolioscope report;
    std::shared_ptr<TScanProgress> progress;
    if (polled) {
        progress = std::make_shared<TScanProgress>();
        report.FProgressLabel = progress;
    }
    std::atomic<bool> done{false};
    std::thread poller;
    if (polled)
        poller = std::thread([&] {
            while (!done.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                (void)progress->Folder();
                run.last = progress->Counts();
                ++run.polls;
            }
        });
    const double cpu = ProcessCpu();
    const Clock::time_point start = Clock::now();
    report.Scan(root);
    run.wall = Seconds(start, Clock::now());
    run.cpu = ProcessCpu() - cpu;
    done = true;
    if (poller.joinable()) poller.join();
    if (polled) run.last = progress->Counts();
    run.files = report.FFileCount;
    run.folders = report.FFolderCount;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    const std::string root = DefaultFixturePath(count);
    const TFixtureStats stats = GenerateFixtureTree(root, count, 1);
    std::printf("tree: %s (%llu files, %llu folders), %d paired rounds\n", root.c_str(),
                static_cast<unsigned long long>(stats.files),
                static_cast<unsigned long long>(stats.folders), rounds);
    ScanOnce(root, false);  // warm the cache
    std::vector<double> plainWall, plainCpu, polledWall, polledCpu, ratios;
    TRun lastPolled;
    for (int round = 0; round < rounds; ++round) {
        TRun plain, polled;
        if (round % 2 == 0) {
            plain = ScanOnce(root, false);
            polled = ScanOnce(root, true);
        } else {
            polled = ScanOnce(root, true);
            plain = ScanOnce(root, false);
        }
        std::printf("round %d: plain %.3f s (%.3f cpu), polled %.3f s (%.3f cpu), %llu polls\n",
                    round + 1, plain.wall, plain.cpu, polled.wall, polled.cpu,
                    static_cast<unsigned long long>(polled.polls));
        std::fflush(stdout);
        plainWall.push_back(plain.wall);
        plainCpu.push_back(plain.cpu);
        polledWall.push_back(polled.wall);
        polledCpu.push_back(polled.cpu);
        ratios.push_back(polled.wall / plain.wall);
        lastPolled = polled;
    }
    std::printf("median plain:  %.3f s wall, %.3f s cpu\n", Median(plainWall), Median(plainCpu));
    std::printf("median polled: %.3f s wall, %.3f s cpu\n", Median(polledWall), Median(polledCpu));
    std::printf(
        "median of the rounds' ratios polled/plain: %.4f (wall); cpu ratio of medians "
        "%.4f\n",
        Median(ratios), Median(polledCpu) / Median(plainCpu));
    const bool countsRight = lastPolled.last.files == static_cast<uint64_t>(lastPolled.files) &&
                             lastPolled.last.folders == static_cast<uint64_t>(lastPolled.folders);
    std::printf("counts at the end: %llu files, %llu folders, %llu bytes (%s the report's)\n",
                static_cast<unsigned long long>(lastPolled.last.files),
                static_cast<unsigned long long>(lastPolled.last.folders),
                static_cast<unsigned long long>(lastPolled.last.bytes),
                countsRight ? "equal to" : "NOT equal to");
    return countsRight ? 0 : 1;
}
