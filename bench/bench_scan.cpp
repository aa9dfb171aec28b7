// Scan speed and memory, warm cache, paired with the machine's limit and the peers: each round
// runs, every one as a fresh process started the same way and in an order rotated from round to
// round, a scan into a report on 2 threads and on the default count and the storing reference
// walker on the same counts (fscope_bench_probe), `du -s`, and ncdu and gdu when installed.
// Ratios are taken within each round and their median printed. Heap and resident memory are
// those of each probe process's one scan. Several trees give the scan over the limit walker
// for each, so trees of different shape and size compare without timing one against another.
//   fscope_bench_scan [file counts = 1000000 (comma-separated)] [rounds = 5] [nopeers]
//   fscope_bench_scan --tree DIR [--tree DIR]... [rounds = 5] [nopeers]
// Without --tree the generated fixtures of the file counts are used (made when missing).
// "nopeers" leaves out du, ncdu and gdu, for tuning.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "engine/TreeWalk.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

struct TTreeFigures {
    std::string root;
    double oursOverLimit = -1;  // default thread count, median of per-round ratios
};

double PerEntry(const TRow& row, const char* field) {
    const double entries = MedianOf(row, OutputField("entries"));
    return entries > 0 ? MedianOf(row, OutputField(field)) / entries : -1;
}

TTreeFigures MeasureTree(const std::string& root, int rounds, bool peers) {
    std::printf("tree: %s\n", root.c_str());
    PrintLoad("before");
    Measure("du -s " + Quoted(root));  // warm the cache
    const unsigned threadCounts[] = {2, TTreeWalk::DefaultThreads()};
    const std::string probe = Quoted(FSCOPE_BENCH_PROBE);
    std::vector<TRow> rows;
    for (const unsigned threads : threadCounts) {
        const std::string n = std::to_string(threads);
        rows.push_back(
            {"fscope scan, " + n + " threads", probe + " scan " + Quoted(root) + " " + n, {}, {}});
        rows.push_back({"limit walker storing, " + n + " threads",
                        probe + " limit " + Quoted(root) + " " + n + " store",
                        {},
                        {}});
    }
    const size_t ours = 2;  // the scan on the default thread count
    const size_t firstPeer = rows.size();
    if (peers) {
        rows.push_back({"du -s", "du -s " + Quoted(root), {}, {}});
        if (HaveCommand("ncdu"))
            rows.push_back({"ncdu -0 -x -o- (to /dev/null)",
                            "ncdu --ignore-config -0 -x -o- " + Quoted(root) + " > /dev/null",
                            {},
                            {}});
        if (HaveCommand("gdu")) rows.push_back({"gdu -n -p", "gdu -n -p " + Quoted(root), {}, {}});
    }
    RunRounds(rows, rounds);

    std::printf("processes (fresh, no terminal), medians of %d rounds:\n", rounds);
    for (const TRow& row : rows) PrintRow(row);
    std::printf("the operation alone (process start and exit left out):\n");
    for (size_t i = 0; i < firstPeer; ++i)
        std::printf("  %-40s %7.3f s wall %7.3f s cpu (%.3f s system)\n", rows[i].label.c_str(),
                    MedianOf(rows[i], OutputField("op")), MedianOf(rows[i], OutputField("cpu")),
                    MedianOf(rows[i], OutputField("system")));
    std::printf("paired ratios:\n");
    for (size_t i = 0; i < firstPeer; i += 2) {
        const std::string label = "scan / limit, " + std::to_string(threadCounts[i / 2]) + " thr.";
        std::printf("  %-40s %6.2fx wall %6.2fx cpu (operation)\n", label.c_str(),
                    PairedRatio(rows[i], rows[i + 1], OutputField("op")),
                    PairedRatio(rows[i], rows[i + 1], OutputField("cpu")));
    }
    for (size_t i = firstPeer; i < rows.size(); ++i)
        PrintRatio(("scan / " + rows[i].label).c_str(), rows[ours], rows[i]);
    std::printf("  entries: scan %.0f, limit walker %.0f\n",
                MedianOf(rows[ours], OutputField("entries")),
                MedianOf(rows[ours + 1], OutputField("entries")));
    for (size_t i = 0; i < firstPeer; i += 2)
        std::printf(
            "  memory, %u threads: %.1f B of heap per entry, %.1f B resident (peak) per entry "
            "(%.1f MB)\n",
            threadCounts[i / 2], PerEntry(rows[i], "heap"), PerEntry(rows[i], "hwm") * 1024,
            MedianOf(rows[i], OutputField("hwm")) / 1024);
    PrintLoad("after");
    return {root, PairedRatio(rows[ours], rows[ours + 1], OutputField("op"))};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> trees = TakeTreeOptions(args);
    std::string counts = "1000000";
    if (trees.empty() && !args.empty()) {
        counts = args.front();
        args.erase(args.begin());
    }
    const int rounds = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 5;
    const bool peers = !(args.size() > 1 && args[1] == "nopeers");
    if (trees.empty()) {
        std::stringstream list(counts);
        for (std::string item; std::getline(list, item, ',');)
            if (const uint64_t n = std::strtoull(item.c_str(), nullptr, 10)) {
                trees.push_back(DefaultFixturePath(n));
                GenerateFixtureTree(trees.back(), n, 1);
            }
    }
    std::vector<TTreeFigures> figures;
    for (const std::string& root : trees) figures.push_back(MeasureTree(root, rounds, peers));
    std::printf("scan over the storing limit walker, default threads, per tree:\n");
    for (const TTreeFigures& f : figures)
        std::printf("  %6.2fx  %s\n", f.oursOverLimit, f.root.c_str());
    return 0;
}
