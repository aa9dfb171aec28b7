// Loading a disk report archive, alone: wall and CPU time of each run and the best, for tuning
// the load path without scanning. Given the folder the archive was made from, ncdu importing its
// own export of that folder is timed in the same rounds, alternating with ours. ncdu only
// imports without a terminal when it writes the tree out again, so what is timed for it is
// `ncdu -f <export> -0 -o /dev/null`: its import plus an export to nowhere, process start
// included; ours is the load in this process.
//   fscope_bench_load <archive.mxf> [runs = 3] [folder]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

double Lowest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <archive.mxf> [runs] [folder]\n", argv[0]);
        return 2;
    }
    const std::string archive = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string folder = argc > 3 ? argv[3] : "";
    std::printf("load average now: ");
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");

    std::string ncduImport;
    if (!folder.empty()) {
        const std::string exportFile = archive + ".ncdu-export";
        if (Measure("ncdu -0 -x -o '" + exportFile + "' '" + folder + "'").wall < 0)
            std::printf("ncdu is not installed or failed: its row is skipped\n");
        else
            ncduImport = "ncdu -f '" + exportFile + "' -0 -o /dev/null";
    }

    std::vector<double> walls, cpus, peerWalls, peerCpus;
    for (int r = 0; r < runs; ++r) {
        auto report = std::make_unique<TFolioscope>();
        const double c0 = ProcessCpu();
        const auto t0 = Clock::now();
        LoadReportArchive(*report, archive);
        const double wall = Seconds(t0, Clock::now());
        const double cpu = ProcessCpu() - c0;
        std::printf("run %d: %.3f s wall, %.3f s cpu, %llu files, %llu folders\n", r + 1, wall,
                    cpu, static_cast<unsigned long long>(report->FFileCount),
                    static_cast<unsigned long long>(report->FFolderCount));
        walls.push_back(wall);
        cpus.push_back(cpu);
        report.reset();
        if (ncduImport.empty()) continue;
        const TMeasure peer = Measure(ncduImport);
        std::printf("       ncdu -f: %.3f s wall, %.3f s cpu\n", peer.wall, peer.cpu);
        if (peer.wall < 0) continue;
        peerWalls.push_back(peer.wall);
        peerCpus.push_back(peer.cpu);
    }
    auto line = [](const char* label, std::vector<double>& wall, std::vector<double>& cpu) {
        std::printf("%-26s best %.3f s wall %.3f s cpu, median %.3f s wall %.3f s cpu\n", label,
                    Lowest(wall), Lowest(cpu), Median(wall), Median(cpu));
    };
    line("load (ours):", walls, cpus);
    if (!peerWalls.empty()) {
        line("ncdu -f ... -o /dev/null:", peerWalls, peerCpus);
        std::printf("ours / ncdu (medians): %.2f wall, %.2f cpu\n",
                    Median(walls) / Median(peerWalls), Median(cpus) / Median(peerCpus));
    }
    return 0;
}
