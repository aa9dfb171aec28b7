// The machine's limit for a walk of a generated tree: the reference walker (listing + statx of
// every entry, nothing stored, or a small record per entry when storing) on each thread count,
// warm, then cold (the page cache dropped before each cold run; skipped without root).
//   fscope_bench_limit_walk [file count = 1000000] [runs = 3] [threads = 1,2,4,8,16]
//                           [cold threads = 2,8]
//   fscope_bench_limit_walk --tree DIR [runs] [threads] [cold threads]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ChildMeasure.h"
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
    const double w = Median(wall), c = Median(cpu);
    std::printf("%-22s %2u threads  %6.3f s wall (min %6.3f)  %6.3f s cpu  %llu entries", label,
                threads, w, *std::min_element(wall.begin(), wall.end()), c,
                static_cast<unsigned long long>(runs[0].entries));
    if (runs[0].storedBytes)
        std::printf("  %.1f B/entry", static_cast<double>(runs[0].storedBytes) / runs[0].entries);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string root = TakeBenchTree(args, 1000000);
    const auto arg = [&](size_t i, const char* fallback) {
        return i < args.size() ? args[i].c_str() : fallback;
    };
    const int runs = std::max(1, std::atoi(arg(0, "3")));
    const std::vector<unsigned> warm = Counts(arg(1, "1,2,4,8,16"));
    const std::vector<unsigned> cold = Counts(arg(2, "2,8"));
    std::printf("tree: %s\n", root.c_str());
    PrintLoad("before");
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
    PrintLoad("after");
    return 0;
}
