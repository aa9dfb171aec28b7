// The machine's limit for a walk of a generated tree: the reference walker (listing + statx of
// every entry, nothing stored, or a small record per entry when storing) on each thread count,
// warm, then cold (the page cache dropped before each cold run; skipped without root).
//   fscope_bench_limit_walk [file count = 1000000] [runs = 3] [threads = 1,2,4,8,16]
//                           [cold threads = 2,8]

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FixtureTree.h"
#include "LimitWalk.h"

using namespace fscope::bench;

namespace {

std::vector<unsigned> Counts(const char* text) {
    std::vector<unsigned> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (const unsigned n = std::strtoul(item.c_str(), nullptr, 10)) out.push_back(n);
    return out;
}

void Row(const char* label, unsigned threads, std::vector<TLimitWalkResult>& runs) {
    std::vector<double> wall, cpu;
    for (auto& r : runs) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
    }
    const int n = static_cast<int>(runs.size());
    const double w = Median(wall.data(), n), c = Median(cpu.data(), n);
    std::printf("%-22s %2u threads  %6.3f s wall (min %6.3f)  %6.3f s cpu  %llu entries", label,
                threads, w, wall.front(), c, static_cast<unsigned long long>(runs[0].entries));
    if (runs[0].storedBytes)
        std::printf("  %.1f B/entry", static_cast<double>(runs[0].storedBytes) / runs[0].entries);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::vector<unsigned> warm = Counts(argc > 3 ? argv[3] : "1,2,4,8,16");
    const std::vector<unsigned> cold = Counts(argc > 4 ? argv[4] : "2,8");
    const std::string root = DefaultFixturePath(count);
    const TFixtureStats stats = GenerateFixtureTree(root, count, 1);
    std::printf("tree: %s (%llu files, %llu folders), load average before: ", root.c_str(),
                static_cast<unsigned long long>(stats.files),
                static_cast<unsigned long long>(stats.folders));
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");
    LimitWalk(root, 2, false);  // warm the cache

    // Medians of `runs` rounds; each round runs every row once, so the rows share the
    // machine's state.
    std::vector<std::vector<TLimitWalkResult>> bare(warm.size()), kept(warm.size());
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < warm.size(); ++i) {
            bare[i].push_back(LimitWalk(root, warm[i], false));
            kept[i].push_back(LimitWalk(root, warm[i], true));
        }
    }
    for (size_t i = 0; i < warm.size(); ++i) {
        Row("warm, nothing stored", warm[i], bare[i]);
        Row("warm, storing", warm[i], kept[i]);
    }
    if (!cold.empty() && !DropPageCache()) {
        std::printf("cold rows skipped: dropping the page cache needs root\n");
    } else {
        std::vector<std::vector<TLimitWalkResult>> coldRuns(cold.size());
        for (int r = 0; r < runs; ++r) {
            for (size_t i = 0; i < cold.size(); ++i) {
                DropPageCache();
                coldRuns[i].push_back(LimitWalk(root, cold[i], false));
            }
        }
        for (size_t i = 0; i < cold.size(); ++i) Row("cold, nothing stored", cold[i], coldRuns[i]);
    }
    std::printf("load average after: ");
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");
    return 0;
}
