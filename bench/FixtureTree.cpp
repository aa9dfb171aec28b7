/*
 * Builds a reproducible synthetic folder tree for benchmarks and decides which tree a benchmark
 * uses. A seeded Generator draws file names, folder names and sizes. GenerateFixtureTree picks
 * random open folders, fills them through MakeFile and adds subfolders up to depth 9. It then adds
 * two symbolic links and writes a stamp file with the totals. A later call that finds the stamp
 * returns those totals without touching the tree, so the stamp is written last, only after a full
 * build. TakeTreeOptions and TakeBenchTree read a benchmark's arguments to choose between a given
 * folder and the generated fixture.
 */
#include "FixtureTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace fscope::bench {

namespace {
const char* const kWords[] = {"report", "draft",  "photo", "invoice", "notes", "backup", "main",
                              "config", "readme", "data",  "summary", "img",   "track",  "video",
                              "final",  "old",    "copy",  "test",    "build", "index",  "log"};
// Extensions with weights: common ones often, rare ones seldom; upper-case variants included.
const std::pair<const char*, int> kExts[] = {
    {".txt", 40},      {".jpg", 60}, {".JPG", 8},  {".png", 30}, {".pdf", 20},   {".mp3", 15},
    {".flac", 3},      {".mkv", 2},  {".mp4", 6},  {".zip", 5},  {".tar.gz", 3}, {".zst", 1},
    {".c", 25},        {".h", 25},   {".cpp", 20}, {".o", 15},   {".so", 5},     {".py", 15},
    {".json", 12},     {".xml", 8},  {".html", 8}, {".css", 5},  {".js", 20},    {".log", 10},
    {".tmp", 4},       {".bak", 3},  {".swp", 1},  {".docx", 4}, {".xlsx", 3},   {".odt", 2},
    {"", 12},          {".md", 8},   {".svg", 6},  {".webp", 3}, {".iso", 1},    {".deb", 1},
    {".weird-ext", 1}, {".Txt", 1}};

class Generator {
public:
    // totalWeight_ is the sum of all the weights in kExts, and it is the range of the extension
    // draw in FileName.
    Generator(uint64_t seed) : rng_(seed) {
        for (auto& [ext, w] : kExts) totalWeight_ += w;
    }

    // Adds a leading dot 3% of the time, a number below 10000 60% of the time, a second word 20%
    // of the time, then a weighted extension. "photo", 42 and ".jpg" give "photo_42.jpg"; the
    // entry "" leaves the name with no extension.
    std::string FileName() {
        std::string name;
        if (Chance(0.03)) name = ".";
        name += kWords[rng_() % std::size(kWords)];
        if (Chance(0.6)) name += "_" + std::to_string(rng_() % 10000);
        if (Chance(0.2)) name += std::string("-") + kWords[rng_() % std::size(kWords)];
        // Subtracts the weights in table order until the pick falls inside one. With pick 70,
        // ".txt" (40) leaves 30, and 30 < 60 chooses ".jpg".
        int pick = static_cast<int>(rng_() % totalWeight_);
        for (auto& [ext, w] : kExts) {
            if (pick < w) {
                name += ext;
                break;
            }
            pick -= w;
        }
        return name;
    }
    std::string FolderName() {
        std::string name = Chance(0.05) ? "." : "";
        // A dot 5% of the time, then a word and a number below 1000. A name drawn twice in one
        // folder makes the caller's mkdir fail, and that subfolder is skipped.
        return name + kWords[rng_() % std::size(kWords)] + std::to_string(rng_() % 1000);
    }
    uint64_t Size() {
        // 4% of files are empty; the others are capped at 8e9 bytes.
        if (Chance(0.04)) return 0;
        std::lognormal_distribution<double> dist(8.0, 2.2);  // median about 3 KB
        return static_cast<uint64_t>(std::min(dist(rng_), 8e9));
    }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // `n` must be nonzero.
    uint64_t Below(uint64_t n) { return rng_() % n; }

private:
    std::mt19937_64 rng_;
    int totalWeight_ = 0;
};

void MakeFile(std::string path, uint64_t size, TFixtureStats& stats) {
    // O_EXCL makes an existing name fail with EEXIST, which triggers the retry with "~2", "~3" and
    // so on.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // A name drawn twice in one folder gets a number, so the tree has exactly the files asked.
    for (int n = 2; fd < 0 && errno == EEXIST; ++n)
        fd = open((path + "~" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    // Small files get real bytes; large ones are sparse so the tree fits on any disk.
    if (size > 0 && size <= 8192) {
        // The data comes from one shared 8192-byte block of 'f', which is why 8192 is the limit
        // for real bytes.
        static const std::string block(8192, 'f');
        // When writing or truncating fails, the file still counts, but with 0 bytes.
        if (write(fd, block.data(), size) < 0) size = 0;
    } else if (size > 0) {
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) size = 0;
    }
    close(fd);
    ++stats.files;
    stats.bytes += size;
}
}  // namespace

std::string DefaultFixturePath(uint64_t fileCount) {
    const char* base = std::getenv("FSCOPE_BENCH_DIR");
    // An empty variable counts as unset. With no variable, 100000 files give
    // "/tmp/fscope-bench/tree-100000".
    return std::string(base && *base ? base : "/tmp/fscope-bench") + "/tree-" +
           std::to_string(fileCount);
}

std::vector<std::string> TakeTreeOptions(std::vector<std::string>& args) {
    std::vector<std::string> trees;
    // `i` is not advanced after an erase, because the erase moves the next argument into place
    // `i`.
    for (size_t i = 0; i < args.size();) {
        if (args[i] != "--tree") {
            ++i;
            continue;
        }
        struct stat st;
        // stat follows links, so a link to a folder is accepted.
        if (i + 1 == args.size() || stat(args[i + 1].c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "--tree needs a folder\n");
            std::exit(2);
        }
        std::string root = args[i + 1];
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        trees.push_back(root);
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    }
    return trees;
}

std::string TakeBenchTree(std::vector<std::string>& args, uint64_t defaultCount) {
    const std::vector<std::string> trees = TakeTreeOptions(args);
    if (!trees.empty()) return trees.front();
    uint64_t count = defaultCount;
    if (!args.empty()) {
        // A non-numeric first argument parses as 0. The seed is always 1, so every benchmark with
        // the same count shares one tree.
        count = std::strtoull(args.front().c_str(), nullptr, 10);
        args.erase(args.begin());
    }
    const std::string root = DefaultFixturePath(count);
    GenerateFixtureTree(root, count, 1);
    return root;
}

TFixtureStats GenerateFixtureTree(const std::string& root, uint64_t fileCount, uint64_t seed) {
    TFixtureStats stats;
    const std::string stamp = root + "/.fixture-complete";
    {
        std::ifstream in(stamp);
        // All four totals must read back for the stamp to count; otherwise the tree is built from
        // scratch.
        if (in >> stats.files >> stats.folders >> stats.links >> stats.bytes) return stats;
    }
    std::string parent = root.substr(0, root.rfind('/'));
    if (!parent.empty()) {
        std::string cmd = "mkdir -p '" + parent + "'";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot create " + parent);
    }
    // Fails when `root` exists without a complete stamp, for example after an interrupted build,
    // so a partial tree is never reused.
    if (mkdir(root.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + root);
    Generator g(seed);
    // Breadth of the tree grows with its size: about 30 entries a folder, up to 9 levels.
    std::vector<std::pair<std::string, int>> open{{root, 0}};
    uint64_t made = 0;
    while (made < fileCount) {
        auto [folder, depth] = open[g.Below(open.size())];
        // Each visit adds 0 to 39 files, and stops early once the count is reached.
        const int files = static_cast<int>(g.Below(40));
        for (int i = 0; i < files && made < fileCount; ++i, ++made)
            MakeFile(folder + "/" + g.FileName(), g.Size(), stats);
        // Folders at depth 9 get no subfolders, which bounds the tree at 9 levels below the root.
        const int subfolders = depth < 9 ? static_cast<int>(g.Below(4)) : 0;
        for (int i = 0; i < subfolders; ++i) {
            std::string sub = folder + "/" + g.FolderName();
            if (mkdir(sub.c_str(), 0755) == 0) {
                ++stats.folders;
                if (g.Chance(0.9)) open.emplace_back(sub, depth + 1);  // else it stays empty
            }
        }
    }
    // A link loop and a link out of the tree: a scan records both and follows neither.
    const std::string loop = root + "/loop-to-root";
    // "." is resolved relative to the link's own folder, so the link points back to the root.
    if (symlink(".", loop.c_str()) == 0) ++stats.links;
    const std::string out = root + "/link-to-slash";
    if (symlink("/", out.c_str()) == 0) ++stats.links;
    // Written only after everything else succeeded, so it marks a finished tree.
    std::ofstream(stamp) << stats.files << ' ' << stats.folders << ' ' << stats.links << ' '
                         << stats.bytes << '\n';
    return stats;
}

}  // namespace fscope::bench
