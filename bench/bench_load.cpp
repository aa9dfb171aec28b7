// Loading a disk report archive, alone: wall and CPU time of each run and the best, for tuning
// the load path without scanning or running the peers.
//   fscope_bench_load <archive.mxf> [runs = 3]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ChildMeasure.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"

using namespace fscope;
using namespace fscope::bench;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <archive.mxf> [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    double bestWall = 1e9, bestCpu = 1e9;
    for (int r = 0; r < runs; ++r) {
        auto report = std::make_unique<TFolioscope>();
        const double c0 = ProcessCpu();
        const auto t0 = Clock::now();
        LoadReportArchive(*report, argv[1]);
        const double wall = Seconds(t0, Clock::now());
        const double cpu = ProcessCpu() - c0;
        std::printf("run %d: %.3f s wall, %.3f s cpu, %llu files, %llu folders\n", r + 1, wall,
                    cpu, static_cast<unsigned long long>(report->FFileCount),
                    static_cast<unsigned long long>(report->FFolderCount));
        bestWall = std::min(bestWall, wall);
        bestCpu = std::min(bestCpu, cpu);
    }
    std::printf("best: %.3f s wall, %.3f s cpu\n", bestWall, bestCpu);
    return 0;
}
