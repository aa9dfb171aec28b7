// Scan speed and memory on generated trees, warm cache, paired with the machine's limit: each
// round scans the tree into a report on 2 threads and on the default count, runs the storing
// reference walker on the same counts, and runs `du -s` (and ncdu / gdu when installed), so
// every row of a round shares the machine's state. Medians of the rounds are printed with wall
// and CPU time. Given several file counts, the cost of the larger trees is set against the
// smallest. "nopeers" leaves out du, ncdu and gdu, for tuning.
//   fscope_bench_scan [file counts = 1000000 (comma-separated)] [runs = 5] [nopeers]

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "LimitWalk.h"
#include "engine/Folioscope.h"
#include "engine/TreeWalk.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

size_t HeapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

bool HaveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

void PrintLoad(const char* when) {
    std::printf("load average %s: ", when);
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");
}

// Wall and CPU seconds of every round of one row, and the kernel's part of the CPU seconds
// where the row runs in this process.
struct Samples {
    std::vector<double> wall, cpu, system;
    void Add(double w, double c) {
        wall.push_back(w);
        cpu.push_back(c);
    }
    void Add(const TMeasure& m) { Add(m.wall, m.cpu); }
    double Wall() { return Median(wall.data(), static_cast<int>(wall.size())); }
    double Cpu() { return Median(cpu.data(), static_cast<int>(cpu.size())); }
    void Print(const char* label) {
        if (wall.empty() || *std::min_element(wall.begin(), wall.end()) < 0) {
            std::printf("  %-30s failed\n", label);
            return;
        }
        std::printf("  %-30s %7.3f s wall  %7.3f s cpu", label, Wall(), Cpu());
        if (!system.empty())
            std::printf(" (%.3f s system)", Median(system.data(), static_cast<int>(system.size())));
        std::printf("\n");
    }
};

struct TreeFigures {
    uint64_t files = 0;
    double ours = 0, limit = 0;  // medians on the default thread count
};

TreeFigures MeasureTree(uint64_t count, int runs, bool peers) {
    const std::string root = DefaultFixturePath(count);
    const TFixtureStats stats = GenerateFixtureTree(root, count, 1);
    std::printf("tree: %s (%llu files, %llu folders)\n", root.c_str(),
                static_cast<unsigned long long>(stats.files),
                static_cast<unsigned long long>(stats.folders));
    PrintLoad("before");
    Measure("du -s '" + root + "'");  // warm the cache
    const unsigned threadCounts[] = {2, TTreeWalk::DefaultThreads()};
    Samples ours[2], limit[2], du, ncdu, gdu;
    const bool haveNcdu = HaveCommand("ncdu"), haveGdu = HaveCommand("gdu");
    size_t bytes = 0, entries = 0;
    uint64_t limitEntries = 0;
    double limitBytes = 0;
    for (int r = 0; r < runs; ++r) {
        for (int i = 0; i < 2; ++i) {
            const size_t before = HeapInUse();
            const double c0 = ProcessCpu();
            double s0 = ProcessSystemCpu();
            auto t0 = Clock::now();
            auto report = std::make_unique<TFolioscope>();
            report->SetWalkThreads(threadCounts[i]);
            report->Scan(root + "/");
            ours[i].Add(Seconds(t0, Clock::now()), ProcessCpu() - c0);
            ours[i].system.push_back(ProcessSystemCpu() - s0);
            bytes = HeapInUse() - before;
            entries = static_cast<size_t>(report->FFileCount) + report->FFolderCount;
            report.reset();
            s0 = ProcessSystemCpu();
            const TLimitWalkResult l = LimitWalk(root, threadCounts[i], true);
            limit[i].Add(l.wall, l.cpu);
            limit[i].system.push_back(ProcessSystemCpu() - s0);
            limitEntries = l.entries;
            limitBytes = static_cast<double>(l.storedBytes) / l.entries;
        }
        if (!peers) continue;
        du.Add(Measure("du -s '" + root + "'"));
        if (haveNcdu) ncdu.Add(Measure("ncdu -0 -x -o- '" + root + "'"));
        if (haveGdu) gdu.Add(Measure("gdu -n -p '" + root + "'"));
    }
    std::printf("medians of %d rounds:\n", runs);
    for (int i = 0; i < 2; ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "fscope scan, %u threads", threadCounts[i]);
        ours[i].Print(label);
        std::snprintf(label, sizeof label, "limit walker storing, %u thr.", threadCounts[i]);
        limit[i].Print(label);
        std::printf("  %-30s %7.2fx wall  %7.2fx cpu\n", "  scan / limit",
                    ours[i].Wall() / limit[i].Wall(), ours[i].Cpu() / limit[i].Cpu());
    }
    if (peers) du.Print("du -s");
    if (haveNcdu && peers) ncdu.Print("ncdu -0 -o-");
    if (haveGdu && peers) gdu.Print("gdu -n -p");
    std::printf("  entries: ours %zu, limit walker %llu\n", entries,
                static_cast<unsigned long long>(limitEntries));
    std::printf(
        "  memory: %.1f bytes of heap per recorded entry (%zu bytes); limit walker's "
        "record %.1f bytes\n",
        static_cast<double>(bytes) / entries, bytes, limitBytes);
    PrintLoad("after");
    return {stats.files, ours[1].Wall(), limit[1].Wall()};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> counts;
    std::stringstream list(argc > 1 ? argv[1] : "1000000");
    for (std::string item; std::getline(list, item, ',');)
        if (const uint64_t n = std::strtoull(item.c_str(), nullptr, 10)) counts.push_back(n);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool peers = !(argc > 3 && std::string(argv[3]) == "nopeers");
    std::vector<TreeFigures> trees;
    for (const uint64_t count : counts) trees.push_back(MeasureTree(count, runs, peers));
    for (size_t i = 1; i < trees.size(); ++i)
        std::printf(
            "%llu files cost %.2fx (limit walker %.2fx) of %llu files, for %.2fx the files\n",
            static_cast<unsigned long long>(trees[i].files), trees[i].ours / trees[0].ours,
            trees[i].limit / trees[0].limit, static_cast<unsigned long long>(trees[0].files),
            static_cast<double>(trees[i].files) / trees[0].files);
    return 0;
}
