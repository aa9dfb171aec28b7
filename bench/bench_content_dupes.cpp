// The content duplicate search from a snapshot (no walk) on a generated tree of files with real
// content: 10% of the files are copies of others, sizes from a few bytes to 10 MB, under 2 GB
// in all. Set beside `jdupes -r -q` and `rmlint` (duplicates only) on the same tree, warm cache,
// in one run; the groups each finds are counted so the figures compare like with like. Then the
// peak memory of a search over pairs of ever bigger (sparse) files, each in a child process.
//   fscope_bench_content_dupes [file count = 100000] [runs = 3]
//   fscope_bench_content_dupes --tree DIR [runs = 3]   (a real tree instead: no peers, no memory)

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "engine/Folioscope.h"
#include "viewer/ContentDuplicates.h"
#include "viewer/ContentFiles.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

struct TTreeStats {
    uint64_t files = 0, copies = 0, bytes = 0;
};

// Sizes: most files small (8 B .. 64 KB, log-uniform), one in 250 big (64 KB .. 10 MB).
uint64_t PickSize(std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const bool big = random() % 250 == 0;
    const double low = big ? 65536 : 8, high = big ? 10.0 * 1048576 : 65536;
    return static_cast<uint64_t>(low * std::pow(high / low, unit(random)));
}

void Fill(std::string& bytes, uint64_t size, uint64_t seed) {
    bytes.resize(size);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t n = 0; n < size; n += 8) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        std::memcpy(bytes.data() + n, &state, std::min<size_t>(8, size - n));
    }
}

// The tree under `root`, made once per file count and reused (a marker says it is complete).
TTreeStats MakeTree(const std::string& root, uint64_t count) {
    const std::string marker = root + "/.complete";
    TTreeStats stats;
    if (std::ifstream in(marker); in >> stats.files >> stats.copies >> stats.bytes) return stats;
    std::filesystem::remove_all(root);
    std::mt19937_64 random(42);
    struct TOriginal {
        uint64_t size, seed;
    };
    std::vector<TOriginal> originals;
    std::string bytes;
    for (uint64_t n = 0; n < count; ++n) {
        const std::string folder =
            root + "/d" + std::to_string(n % 40) + "/s" + std::to_string(n / 40 % 25);
        if (n < 1000) std::filesystem::create_directories(folder);
        TOriginal content{};
        if (n % 10 == 9 && !originals.empty()) {
            content = originals[random() % originals.size()];
            ++stats.copies;
        } else {
            content = {PickSize(random), n + 1};
            originals.push_back(content);
        }
        Fill(bytes, content.size, content.seed);
        std::ofstream(folder + "/f" + std::to_string(n) + ".bin", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ++stats.files;
        stats.bytes += content.size;
    }
    std::ofstream(marker) << stats.files << ' ' << stats.copies << ' ' << stats.bytes << '\n';
    return stats;
}

// Groups and files in fdupes-style output: names one per line, a blank line after each group.
std::pair<long, long> CountGroups(const std::string& path) {
    std::ifstream in(path);
    long groups = 0, files = 0;
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            inGroup = false;
            continue;
        }
        if (line.starts_with("#")) continue;
        if (!inGroup) ++groups;
        inGroup = true;
        ++files;
    }
    return {groups, files};
}

bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " > /dev/null").c_str()) == 0;
}

TContentSearchResult Search(const std::string& root, double* seconds = nullptr) {
    TFolioscope report;
    report.Scan(root);
    const auto t0 = Clock::now();
    TContentSearchResult result = FindContentDuplicates(ReportScope(1, &report, nullptr));
    if (seconds) *seconds = Seconds(t0, Clock::now());
    return result;
}

// The disk's files, with the opens counted: how often the search opens a file.
class TCountingFiles : public IContentFiles {
public:
    std::unique_ptr<IContentFile> Open(const std::string& path, int& error) override {
        ++opened;
        return DiskContentFiles().Open(path, error);
    }
    std::atomic<int64_t> opened{0};
};

// Peak memory of a child that scans `root` and searches it.
long ChildPeakKb(const std::string& root) {
    const pid_t child = fork();
    if (child == 0) {
        const TContentSearchResult result = Search(root);
        _exit(result.groups.size() == 1 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool realTree = argc > 2 && std::string(argv[1]) == "--tree";
    const uint64_t count = !realTree && argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const int runArg = realTree ? 3 : 2;
    const int runs = argc > runArg ? std::max(1, std::atoi(argv[runArg])) : 3;
    const char* base = std::getenv("FSCOPE_BENCH_DIR");
    const std::string dir = base ? base : "/tmp/fscope-bench";
    std::string root = dir + "/dupes-" + std::to_string(count) + "/";
    if (realTree) {
        root = argv[2];
        if (root.back() != '/') root += '/';
        std::printf("tree: %s; load average now: ", root.c_str());
    } else {
        const TTreeStats stats = MakeTree(root, count);
        std::printf("tree: %s: %llu files, %llu of them copies, %.2f GB; load average now: ",
                    root.c_str(), static_cast<unsigned long long>(stats.files),
                    static_cast<unsigned long long>(stats.copies), stats.bytes / 1e9);
    }
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");

    // Warm cache: every file read once before anything is timed.
    if (std::system(("find '" + root + "' -type f -exec cat {} + > /dev/null").c_str()) != 0)
        std::fprintf(stderr, "could not read the tree once\n");

    TFolioscope report;
    auto t0 = Clock::now();
    report.Scan(root);
    std::printf("scan into a snapshot (not part of the search): %.3f s\n",
                Seconds(t0, Clock::now()));
    double best = 1e9, cpuBest = 1e9;
    TContentSearchResult result;
    TCountingFiles files;
    TContentSearchOptions options;
    options.files = &files;
    for (int r = 0; r < runs; ++r) {
        files.opened = 0;
        const double c0 = ProcessCpu();
        t0 = Clock::now();
        result = FindContentDuplicates(ReportScope(1, &report, nullptr), options);
        best = std::min(best, Seconds(t0, Clock::now()));
        cpuBest = std::min(cpuBest, ProcessCpu() - c0);
    }
    long names = 0;
    uint64_t wasted = 0;
    for (const TContentGroup& group : result.groups) {
        names += static_cast<long>(group.files.size());
        wasted += group.Wasted();
    }
    std::printf(
        "ours (from the snapshot): %.3f s wall, %.3f s cpu, best of %d; %zu groups, %ld "
        "files, %.1f MB wasted; %lld candidates, %lld opens, %.1f MB read\n",
        best, cpuBest, runs, result.groups.size(), names, wasted / 1048576.0,
        static_cast<long long>(result.candidates), static_cast<long long>(files.opened.load()),
        result.bytesRead / 1048576.0);
    if (realTree) return 0;

    const std::string out = dir + "/dupes-peer-output.txt";
    if (Installed("jdupes")) {
        Print("jdupes -r -q", Best("jdupes -r -q '" + root + "'", runs));
        if (std::system(("jdupes -r -q '" + root + "' > '" + out + "'").c_str()) != 0)
            std::fprintf(stderr, "jdupes failed\n");
        const auto [groups, names] = CountGroups(out);
        std::printf("  jdupes found %ld groups, %ld files\n", groups, names);
    } else {
        std::printf("jdupes: not installed (apt-get install jdupes)\n");
    }
    if (Installed("rmlint")) {
        // Duplicates only, its report as fdupes-style text; run where its default files may go.
        const std::string cmd =
            "cd '" + dir + "' && rmlint -T df -o fdupes:'" + out + "' '" + root + "'";
        Print("rmlint -T df", Best(cmd, runs));
        if (std::system((cmd + " > /dev/null 2>&1").c_str()) != 0)
            std::fprintf(stderr, "%s failed\n", cmd.c_str());
        const auto [groups, names] = CountGroups(out);
        std::printf("  rmlint found %ld groups, %ld files\n", groups, names);
    } else {
        std::printf("rmlint: not installed (apt-get install rmlint)\n");
    }

    // Memory against file size: a pair of equal sparse files of each size, searched in a child.
    const std::string big = dir + "/dupes-big/";
    for (const uint64_t megabytes : {16ull, 256ull, 1024ull, 4096ull}) {
        std::filesystem::remove_all(big);
        std::filesystem::create_directories(big);
        for (const char* name : {"a.img", "b.img"}) {
            std::ofstream(big + name).close();
            if (truncate((big + name).c_str(), static_cast<off_t>(megabytes << 20)) != 0)
                std::perror("truncate");
        }
        t0 = Clock::now();
        const long peak = ChildPeakKb(big);
        std::printf("two equal files of %5llu MB: peak %.1f MB, %.2f s\n",
                    static_cast<unsigned long long>(megabytes), peak / 1024.0,
                    Seconds(t0, Clock::now()));
    }
    std::filesystem::remove_all(big);
    return 0;
}
