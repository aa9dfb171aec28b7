// One operation in a fresh process, for the benchmarks that run it as a child beside other
// programs: what the process did first is what it reports, so no earlier run warms its heap.
//   fscope_bench_probe scan <folder> <threads>    a scan into a report
//   fscope_bench_probe load <archive>             loading a disk report archive
//   fscope_bench_probe limit <folder> <threads> store|bare   the reference walker
// Prints "op <wall s> cpu <s> system <s> heap <bytes> entries <n> hwm <kB> rss <kB>": the
// operation's own wall and CPU time (process start and exit left out), the heap it left in
// use (mallinfo2, against the heap before it), the entries recorded and the process's peak
// and current resident set. The report is not freed: the process ends right after printing.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ChildMeasure.h"
#include "LimitWalk.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

size_t HeapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s scan <folder> <threads> | load <archive> | limit <folder> <threads> "
                 "store|bare\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage(argv[0]);
    const std::string what = argv[1];
    const std::string target = argv[2];
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    const size_t heap0 = HeapInUse();
    const double c0 = ProcessCpu(), s0 = ProcessSystemCpu();
    const auto t0 = Clock::now();
    uint64_t entries = 0;
    std::unique_ptr<TFolioscope> report;
    if (what == "scan" && argc == 4) {
        report = std::make_unique<TFolioscope>();
        report->SetWalkThreads(threads);
        report->Scan(target.back() == '/' ? target : target + "/");
        entries = static_cast<uint64_t>(report->FFileCount) + report->FFolderCount;
    } else if (what == "load" && argc == 3) {
        report = std::make_unique<TFolioscope>();
        try {
            LoadReportArchive(*report, target);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        entries = static_cast<uint64_t>(report->FFileCount) + report->FFolderCount;
    } else if (what == "limit" && argc == 5) {
        entries = LimitWalk(target, threads, std::strcmp(argv[4], "store") == 0).entries;
    } else {
        return Usage(argv[0]);
    }
    const double wall = Seconds(t0, Clock::now());
    const double cpu = ProcessCpu() - c0, system = ProcessSystemCpu() - s0;
    const size_t heap = HeapInUse() - heap0;
    std::printf("op %.6f cpu %.6f system %.6f heap %zu entries %llu hwm %ld rss %ld\n", wall, cpu,
                system, heap, static_cast<unsigned long long>(entries), StatusKb("self", "VmHWM"),
                StatusKb("self", "VmRSS"));
    std::fflush(stdout);
    if (entries == 0) return 1;
    _exit(0);  // the tree is not freed: the time of a process that ends now
}
