/*
 * Copies the shape of a real folder tree many times over, with sparse files in place of contents,
 * until a requested number of entries is reached. TShape walks the source once into a flat
 * depth-first list of entries. MakeCopy replays a prefix of that list under a new folder, using a
 * stack of folder descriptors indexed by depth. MakeLikeTree works out the number of copies, hands
 * copy numbers to eight threads through an atomic counter and sums their totals. A stamp naming
 * the source and the totals is written after all threads finish, and it lets a later call with the
 * same source and count return at once.
 */
#include "LikeTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fscope::bench {

namespace {

enum class TKind : uint8_t { Folder, File, Link };

// One entry of the source in depth-first order: its depth below the source (1: directly
// inside), and what a copy needs to make it again.
struct TShapeEntry {
    std::string name;
    // This is also the size MakeCopy's descriptor stack must have to reach the entry's parent
    // folder.
    uint32_t depth = 1;
    TKind kind = TKind::File;
    uint64_t size = 0;
    std::string target;      // a link's target
    long firstName = -1;     // a later name of a hard-linked file: the index of its first name
    std::string pathInside;  // a hard-linked file's first name: its path below the source
};

class TShape {
public:
    // Records the source's device so that Read stays on this file system. The descriptor is passed
    // to Read, whose closedir closes it.
    explicit TShape(const std::string& source) {
        const int fd = open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0)
            throw std::runtime_error("cannot read the folder " + source);
        device_ = st.st_dev;
        Read(fd, 1, "");
    }
    const std::vector<TShapeEntry>& Entries() const { return entries_; }

private:
    // Appends the entries of the folder open as `fd` (closed here) and, after each subfolder,
    // its own. Recursion is bounded by the source's depth, which a real tree keeps small.
    void Read(int fd, uint32_t depth, const std::string& inside) {
        // fdopendir takes over `fd`; on failure it is closed here.
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* d = readdir(dir)) {
            const std::string name = d->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        // Sorted names give the same order on every read. Read recurses before the next name, so a
        // folder's entries follow it directly.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            struct stat st;
            // AT_SYMLINK_NOFOLLOW records a link itself rather than its target. Names that vanish
            // or cannot be examined are skipped.
            if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            TShapeEntry e;
            e.name = name;
            e.depth = depth;
            const std::string path = inside + "/" + name;
            if (S_ISDIR(st.st_mode)) {
                e.kind = TKind::Folder;
                entries_.push_back(std::move(e));
                // A mount point is recorded as an empty folder and not entered.
                if (st.st_dev != device_) continue;  // another file system: its folder only
                const int child =
                    openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                // A folder that cannot be opened stays in the list with no entries below it.
                if (child >= 0) Read(child, depth + 1, path);
                continue;
            }
            if (S_ISLNK(st.st_mode)) {
                e.kind = TKind::Link;
                // readlinkat does not add a terminating byte, so its return value is used as the
                // length. A failure gives an empty target.
                std::vector<char> target(static_cast<size_t>(st.st_size) + 1);
                const ssize_t n =
                    readlinkat(dirfd(dir), name.c_str(), target.data(), target.size());
                e.target.assign(target.data(), n > 0 ? static_cast<size_t>(n) : 0);
            } else if (S_ISREG(st.st_mode)) {
                e.size = static_cast<uint64_t>(st.st_size);
                if (st.st_nlink > 1) {
                    // The first name of an inode stores its path with the leading '/' dropped:
                    // inside "/a", "f" is stored as "a/f". Later names store only the first one's
                    // index.
                    const auto [first, isNew] =
                        firstNames_.try_emplace(st.st_ino, static_cast<long>(entries_.size()));
                    if (isNew)
                        e.pathInside = path.substr(1);
                    else
                        e.firstName = first->second;
                }
            }
            entries_.push_back(std::move(e));
        }
        closedir(dir);
    }

    dev_t device_ = 0;
    std::vector<TShapeEntry> entries_;
    // Inode of each multiply-linked file to the index of its first entry.
    std::map<ino_t, long> firstNames_;
};

// Makes one copy of `shape` (its first `count` entries) as the folder `copyName` in `rootFd`,
// adding what it made to `stats`.
void MakeCopy(const TShape& shape, int rootFd, const std::string& copyName, size_t count,
              TLikeStats& stats) {
    const auto fail = [&](const std::string& name) {
        throw std::runtime_error("cannot make " + copyName + "/.../" + name);
    };
    if (mkdirat(rootFd, copyName.c_str(), 0755) != 0) fail("");
    // fds[0] is the copy's root, and fds[d] is the open folder at depth d.
    std::vector<int> fds{openat(rootFd, copyName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fds[0] < 0) fail("");
    const int copyFd = fds[0];
    ++stats.folders;
    ++stats.entries;
    const std::vector<TShapeEntry>& entries = shape.Entries();
    for (size_t i = 0; i < count; ++i) {
        const TShapeEntry& e = entries[i];
        // Shrinks the stack to the entry's depth, never closing fds[0]. After a depth-3 file, a
        // depth-1 entry closes two descriptors.
        while (fds.size() > e.depth) {
            if (fds.size() > 1) close(fds.back());
            fds.pop_back();
        }
        const int at = fds.back();
        const char* name = e.name.c_str();
        switch (e.kind) {
            case TKind::Folder: {
                if (mkdirat(at, name, 0755) != 0) fail(e.name);
                ++stats.folders;
                // The folders below this one follow it: they need its descriptor.
                if (i + 1 < count && entries[i + 1].depth > e.depth) {
                    const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    if (fd < 0) fail(e.name);
                    fds.push_back(fd);
                }
                break;
            }
            case TKind::Link:
                if (symlinkat(e.target.c_str(), at, name) != 0) fail(e.name);
                ++stats.links;
                break;
            case TKind::File:
                if (e.firstName >= 0 && static_cast<size_t>(e.firstName) < i) {
                    // The first name lies earlier in the list, so it already exists in this copy;
                    // its path is taken relative to the copy's root.
                    if (linkat(copyFd, entries[static_cast<size_t>(e.firstName)].pathInside.c_str(),
                               at, name, 0) != 0)
                        fail(e.name);
                } else if (e.size == 0) {
                    // mknodat with S_IFREG makes an empty file without opening a descriptor.
                    if (mknodat(at, name, S_IFREG | 0644, 0) != 0) fail(e.name);
                } else {
                    const int fd = openat(at, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                    if (fd < 0) fail(e.name);
                    const bool sized = ftruncate(fd, static_cast<off_t>(e.size)) == 0;
                    close(fd);
                    if (!sized) fail(e.name);
                    // Only sparse files add bytes; hard links and empty files add none.
                    stats.bytes += e.size;
                }
                ++stats.files;
                break;
        }
        ++stats.entries;
    }
    // fds[0] is copyFd, which is closed on the next line.
    for (size_t i = 1; i < fds.size(); ++i) close(fds[i]);
    close(copyFd);
}

std::string BaseName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::string base = trimmed.substr(trimmed.rfind('/') + 1);
    // "/home/x/" gives "x"; "/" trims to "/", leaves an empty name and so gives "root".
    return base.empty() ? "root" : base;
}

}  // namespace

std::string DefaultLikePath(const std::string& source, uint64_t entries) {
    const char* base = std::getenv("FSCOPE_BENCH_DIR");
    // Source "/usr/share" with 500000 entries gives "/tmp/fscope-bench/like-share-500000" when the
    // variable is unset.
    return std::string(base && *base ? base : "/tmp/fscope-bench") + "/like-" + BaseName(source) +
           "-" + std::to_string(entries);
}

TLikeStats MakeLikeTree(const std::string& source, const std::string& root, uint64_t entries) {
    TLikeStats stats;
    const std::string stamp = root + "/.fixture-complete";
    {
        std::ifstream in(stamp);
        std::string madeFrom;
        // The stamp's first line is the source path, compared as an exact string. The same source
        // with another count throws rather than building over the old tree.
        if (std::getline(in, madeFrom) && madeFrom == source &&
            in >> stats.entries >> stats.folders >> stats.files >> stats.links >> stats.bytes >>
                stats.copies) {
            if (stats.entries == entries) return stats;
            throw std::runtime_error(root + " holds another tree");
        }
    }
    const TShape shape(source);
    const size_t perCopy = shape.Entries().size() + 1;  // the copy's root included
    if (entries == 0) throw std::runtime_error("no entries asked for");
    if (mkdir(root.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + root);
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) throw std::runtime_error("cannot open " + root);
    // Rounds up. A 999-entry source gives perCopy 1000, so 2500 entries make 3 copies. The last
    // copy gets 2500 - 2000 = 500 entries: its root and 499 shape entries.
    const uint64_t copies = (entries + perCopy - 1) / perCopy;
    const std::string base = BaseName(source);
    // Copies are independent: each thread makes whole copies, one after another.
    std::atomic<uint64_t> next{0};
    std::mutex mutex;
    std::string error;
    const auto work = [&] {
        TLikeStats mine;
        try {
            // fetch_add gives each copy number to exactly one thread.
            for (uint64_t k; (k = next.fetch_add(1)) < copies;) {
                const uint64_t left = entries - k * perCopy;
                MakeCopy(shape, rootFd, base + "-" + std::to_string(k + 1),
                         static_cast<size_t>(std::min<uint64_t>(left, perCopy) - 1), mine);
            }
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            error = e.what();
            // Setting `next` to `copies` makes the other threads stop after the copy they are on.
            // If several threads fail, the last message is kept.
            next = copies;
        }
        // Each thread adds its totals once, even after a failure, under the same mutex as the
        // error.
        std::lock_guard lock(mutex);
        stats.entries += mine.entries;
        stats.folders += mine.folders;
        stats.files += mine.files;
        stats.links += mine.links;
        stats.bytes += mine.bytes;
    };
    std::vector<std::thread> threads;
    // Making entries mostly waits on the file system's journal, not on a processor.
    const unsigned n = 8;
    for (unsigned i = 0; i < n; ++i) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    close(rootFd);
    // Thrown only after every thread has joined. No stamp is written, so the next call's mkdir
    // fails on the partial root.
    if (!error.empty()) throw std::runtime_error(error);
    stats.copies = copies;
    std::ofstream(stamp) << source << '\n'
                         << stats.entries << ' ' << stats.folders << ' ' << stats.files << ' '
                         << stats.links << ' ' << stats.bytes << ' ' << stats.copies << '\n';
    return stats;
}

}  // namespace fscope::bench
