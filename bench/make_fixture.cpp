// Builds a fixture tree:
//   fscope_make_fixture <root> <file count> [seed]          a generated tree
//   fscope_make_fixture --like [DIR] --entries N [root]     DIR's shape (default /usr) copied
//                                                           to N entries (root by default as
//                                                           DefaultLikePath gives it)
// (`--like` takes the argument after it as DIR unless that starts with "--".)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "FixtureTree.h"
#include "LikeTree.h"

namespace {

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s <root> <file count> [seed]\n"
                 "       %s --like [DIR] --entries N [root]\n",
                 self, self);
    return 2;
}

int MakeLike(const char* self, std::vector<std::string> args) {
    std::string source = "/usr", root;
    uint64_t entries = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--like") {
            // The folder is optional: the next argument is it unless it is another option.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) source = args[++i];
        } else if (args[i] == "--entries" && i + 1 < args.size()) {
            entries = std::strtoull(args[++i].c_str(), nullptr, 10);
        } else if (root.empty()) {
            root = args[i];
        } else {
            return Usage(self);
        }
    }
    if (entries == 0) return Usage(self);
    if (root.empty()) root = fscope::bench::DefaultLikePath(source, entries);
    const auto t0 = std::chrono::steady_clock::now();
    const fscope::bench::TLikeStats s = fscope::bench::MakeLikeTree(source, root, entries);
    std::printf(
        "%s: %llu entries (%llu folders, %llu files, %llu links, %llu bytes) in %llu copies of "
        "%s, %.1f s\n",
        root.c_str(), static_cast<unsigned long long>(s.entries),
        static_cast<unsigned long long>(s.folders), static_cast<unsigned long long>(s.files),
        static_cast<unsigned long long>(s.links), static_cast<unsigned long long>(s.bytes),
        static_cast<unsigned long long>(s.copies), source.c_str(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        for (const std::string& a : args)
            if (a == "--like" || a == "--entries") return MakeLike(argv[0], args);
        if (args.size() < 2) return Usage(argv[0]);
        const fscope::bench::TFixtureStats stats = fscope::bench::GenerateFixtureTree(
            args[0], std::strtoull(args[1].c_str(), nullptr, 10),
            args.size() > 2 ? std::strtoull(args[2].c_str(), nullptr, 10) : 1);
        std::printf("%llu files, %llu folders, %llu links, %llu bytes\n",
                    static_cast<unsigned long long>(stats.files),
                    static_cast<unsigned long long>(stats.folders),
                    static_cast<unsigned long long>(stats.links),
                    static_cast<unsigned long long>(stats.bytes));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
