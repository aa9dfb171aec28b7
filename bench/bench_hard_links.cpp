// What counting hard-linked files once costs: a tree where half the files have a second name in
// another folder, scanned with the choice on and off, then the choice switched on the finished
// report both ways; heap bytes of the link record per recorded name.
//   fscope_bench_hard_links [folders = 400] [files per folder = 250] [runs = 3]

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Folioscope.h"

using namespace fscope;
using Clock = std::chrono::steady_clock;

namespace {
double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

size_t HeapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// Folders a<n> with `files` files each; every second file also named in b<n>.
std::string MakeTree(int folders, int files) {
    char pattern[] = "/tmp/fscope-bench-links-XXXXXX";
    const std::string root = std::string(mkdtemp(pattern)) + "/";
    const std::string payload(4000, 'x');
    for (int d = 0; d < folders; ++d) {
        const std::string a = root + "a" + std::to_string(d) + "/";
        const std::string b = root + "b" + std::to_string(d) + "/";
        mkdir(a.c_str(), 0755);
        mkdir(b.c_str(), 0755);
        for (int i = 0; i < files; ++i) {
            const std::string path = a + "f" + std::to_string(i) + ".dat";
            FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(payload.data(), 1, static_cast<size_t>(i % 40) * 100, f);
            std::fclose(f);
            if (i % 2 == 0 &&
                link(path.c_str(), (b + "g" + std::to_string(i) + ".dat").c_str()) != 0)
                std::perror("link");
        }
    }
    return root;
}
}  // namespace

int main(int argc, char** argv) {
    const int folders = argc > 1 ? std::atoi(argv[1]) : 400;
    const int files = argc > 2 ? std::atoi(argv[2]) : 250;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const std::string root = MakeTree(folders, files);
    std::printf("tree: %d files under %d names\n", folders * files,
                folders * files + folders * ((files + 1) / 2));
    for (const bool once : {false, true}) {
        double best = 1e9;
        for (int run = 0; run < runs; ++run) {
            TScanSettings settings;
            settings.LinksOnce = once;
            TFolioscope report(settings);
            const size_t heap0 = HeapInUse();
            const auto t0 = Clock::now();
            report.Scan(root);
            best = std::min(best, Since(t0));
            if (run + 1 < runs) continue;
            const size_t heap = HeapInUse() - heap0;
            std::printf(
                "scan, count once %-3s: %.3f s best of %d, %zu names recorded, heap %.1f "
                "bytes per entry (tree %.1f)\n",
                once ? "on" : "off", best, runs, report.Links().size(),
                static_cast<double>(heap) / (report.FFileCount + report.FFolderCount),
                static_cast<double>(report.MemoryBytes()) /
                    (report.FFileCount + report.FFolderCount));
            auto t1 = Clock::now();
            report.SetLinksOnce(!once);
            const double toggle = Since(t1);
            t1 = Clock::now();
            report.SetLinksOnce(once);
            std::printf("  switching the choice on the finished report: %.4f s and %.4f s back\n",
                        toggle, Since(t1));
        }
    }
    if (std::system(("rm -rf '" + root + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
    return 0;
}
