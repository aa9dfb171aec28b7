// Directory listing on Linux: getdents64 + statx relative to the folder's descriptor.

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DirEntry.h"
#include "platform/FileAttributes.h"
#include "platform/LinuxListing.h"

#ifndef STATX_ATTR_NODUMP
#define STATX_ATTR_NODUMP 0x00000040
#endif

namespace fscope {

namespace {

// Folders deeper than this release their descriptor while a child is walked and reopen it
// through the child's "..", so any depth stays under the open-file limit.
constexpr int kKeepOpenDepth = 200;

// The kernel's pseudo file systems: their entries are the kernel's state, not files on a disk,
// and reading some of them blocks or has effects. Null when `fd` lies on none of them.
const char* PseudoFileSystemName(int fd) {
    static constexpr struct {
        unsigned long magic;
        const char* name;
    } kPseudo[] = {
        {PROC_SUPER_MAGIC, "proc"},
        {SYSFS_MAGIC, "sysfs"},
        {CGROUP_SUPER_MAGIC, "cgroup"},
        {CGROUP2_SUPER_MAGIC, "cgroup2"},
        {DEBUGFS_MAGIC, "debugfs"},
        {TRACEFS_MAGIC, "tracefs"},
        {SECURITYFS_MAGIC, "securityfs"},
        {PSTOREFS_MAGIC, "pstore"},
        {BPF_FS_MAGIC, "bpf"},
        {0x62656570, "configfs"},
        {EFIVARFS_MAGIC, "efivarfs"},
        {AUTOFS_SUPER_MAGIC, "autofs"},
        {0x19800202, "mqueue"},
        {HUGETLBFS_MAGIC, "hugetlbfs"},
        {0x65735543, "fusectl"},
        {0x42494e4d, "binfmt_misc"},
    };
    struct statfs sfs;
    if (fstatfs(fd, &sfs) != 0) return nullptr;
    for (const auto& fs : kPseudo)
        if (static_cast<unsigned long>(sfs.f_type) == fs.magic) return fs.name;
    return nullptr;
}

bool IsPseudoFileSystem(int fd) { return PseudoFileSystemName(fd) != nullptr; }

uint32_t AttributesOf(std::string_view name, const struct statx& st) {
    TStatFlags flags;
    flags.immutable = st.stx_attributes & STATX_ATTR_IMMUTABLE;
    flags.noDump = st.stx_attributes & STATX_ATTR_NODUMP;
    flags.sparse = (st.stx_mask & STATX_BLOCKS) && st.stx_blocks * 512 < st.stx_size;
    flags.compressed = st.stx_attributes & STATX_ATTR_COMPRESSED;
    flags.encrypted = st.stx_attributes & STATX_ATTR_ENCRYPTED;
    return AttributesOf(name, st.stx_mode, flags);
}

void FillEntry(std::string_view name, const struct statx& st, TDirEntry& e) {
    e.name = name;
    e.attr = AttributesOf(name, st);
    e.size = e.IsDirectory() ? 0 : st.stx_size;
    // A count of blocks too large for bytes in 64 bits cannot be real: it saturates.
    e.allocated = !(st.stx_mask & STATX_BLOCKS)          ? kUnknownAllocation
                  : st.stx_blocks > UINT64_MAX / 512 - 1 ? UINT64_MAX - 1
                                                         : st.stx_blocks * 512;
    e.uid = (st.stx_mask & STATX_UID) ? st.stx_uid : kUnknownUid;
    e.accessed = {st.stx_atime.tv_sec, st.stx_atime.tv_nsec};
    e.modified = {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
    e.created = (st.stx_mask & STATX_BTIME) ? TFileTime{st.stx_btime.tv_sec, st.stx_btime.tv_nsec}
                                            : TFileTime{st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec};
    e.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    e.inode = (st.stx_mask & STATX_INO) ? st.stx_ino : 0;
    e.links = (st.stx_mask & STATX_NLINK) ? st.stx_nlink : 0;
}

// Listing buffers a thread keeps for its next folders: a walk lists every folder once, and a
// reused buffer saves an allocation (and its first-touch page faults) per folder. Very large
// ones are let go, so one huge folder does not pin its listing's memory for the program's life.
class ListingBuffers {
public:
    static std::vector<char> Take() {
        std::vector<std::vector<char>>& pool = Pool();
        if (pool.empty()) return {};
        std::vector<char> buffer = std::move(pool.back());
        pool.pop_back();
        return buffer;
    }
    static void Give(std::vector<char>&& buffer) {
        std::vector<std::vector<char>>& pool = Pool();
        if (buffer.capacity() == 0 || buffer.capacity() > kMaxKeptBytes || pool.size() >= kMaxKept)
            return;
        buffer.clear();
        pool.push_back(std::move(buffer));
    }

private:
    static constexpr size_t kMaxKept = 32;
    static constexpr size_t kMaxKeptBytes = 256 << 10;
    static std::vector<std::vector<char>>& Pool() {
        thread_local std::vector<std::vector<char>> pool;
        return pool;
    }
};

class EmptyReader final : public IFolderReader {
public:
    bool Next(TDirEntry&) override { return false; }
    std::unique_ptr<IFolderReader> OpenChild(const TDirEntry&) override {
        return EmptyFolderReader();
    }
};

class DiskFolderReader final : public IFolderReader {
public:
    // The folder is listed on first use, so a folder handed to another walker thread is read
    // by that thread: on a cold cache the disk reads of listings then run in parallel.
    DiskFolderReader(int fd, int depth, DiskFolderReader* parent, dev_t dev, ino_t ino)
        : fd_(fd), depth_(depth), parent_(parent), dev_(dev), ino_(ino) {}
    ~DiskFolderReader() override {
        if (parent_ && parent_->fd_ < 0 && fd_ >= 0) parent_->ReopenFrom(fd_);
        if (fd_ >= 0) close(fd_);
        ListingBuffers::Give(std::move(names_));
    }

    bool Next(TDirEntry& entry) override {
        if (!listed_) ReadListing();
        while (pos_ < names_.size()) {
            const char* name = names_.data() + pos_;
            size_t len = std::strlen(name);
            pos_ += len + 1;
            if (fd_ < 0) return false;  // lost our folder (moved away while we were below it)
            struct statx st;
            if (statx(fd_, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kScanStatxMask, &st) != 0)
                continue;  // vanished between listing and look-up
            FillEntry(std::string_view(name, len), st, entry);
            lastDev_ = entry.device;
            return true;
        }
        return false;
    }

    size_t SizeHint() const override {
        if (!listed_) ReadListing();
        return count_;
    }
    void Detach() override { parent_ = nullptr; }

    std::unique_ptr<IFolderReader> OpenChild(const TDirEntry& entry) override {
        if (fd_ < 0) return EmptyFolderReader();
        // entry.name points into names_, which stays valid: the listing is read once.
        std::string name(entry.name);
        int child = openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) return EmptyFolderReader();
        if (lastDev_ != dev_ && IsPseudoFileSystem(child)) {
            close(child);
            return EmptyFolderReader();
        }
        // The folder's identity is the one its entry was just read with, when that is known.
        dev_t dev = entry.device;
        ino_t ino = entry.inode;
        if (ino == 0) {
            struct stat st;
            if (fstat(child, &st) == 0) {
                dev = st.st_dev;
                ino = st.st_ino;
            }
        }
        auto reader = std::make_unique<DiskFolderReader>(child, depth_ + 1, this, dev, ino);
        if (depth_ >= kKeepOpenDepth) {
            close(fd_);
            fd_ = -1;
        }
        return reader;
    }

private:
    void ReadListing() const {
        listed_ = true;
        names_ = ListingBuffers::Take();
        count_ = ListFolderNames(fd_, names_);
    }
    // Called by a finished child: reopen this folder as the child's "..", if it is still us.
    void ReopenFrom(int childFd) {
        int fd = openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) {
            fd_ = fd;
        } else {
            close(fd);
        }
    }

    int fd_;
    int depth_;
    DiskFolderReader* parent_;
    dev_t dev_;
    ino_t ino_;
    // Filled by ReadListing on first use.
    mutable bool listed_ = false;
    mutable std::vector<char> names_;
    mutable size_t count_ = 0;
    dev_t lastDev_ = 0;
    size_t pos_ = 0;
};

class DiskEntrySourceImpl final : public IEntrySource {
public:
    std::unique_ptr<IFolderReader> OpenRoot(const std::string& path) override {
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        if (IsPseudoFileSystem(fd)) {
            close(fd);
            return EmptyFolderReader();
        }
        struct stat st;
        if (fstat(fd, &st) != 0) st.st_dev = st.st_ino = 0;
        return std::make_unique<DiskFolderReader>(fd, 0, nullptr, st.st_dev, st.st_ino);
    }

    int StatEntry(const std::string& fullPath, TDirEntry& entry, std::string& nameStore) override {
        std::string p = fullPath;
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        struct statx st;
        if (statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kScanStatxMask,
                  &st) != 0)
            return errno;
        size_t slash = p.rfind('/');
        nameStore = slash == std::string::npos ? p : p.substr(slash + 1);
        FillEntry(nameStore, st, entry);
        return 0;
    }
};

}  // namespace

std::unique_ptr<IFolderReader> EmptyFolderReader() { return std::make_unique<EmptyReader>(); }

std::string WhyFolderGivesNothing(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return "does not exist";
        if (error == ENOTDIR) return "is not a folder";
        return std::string("cannot be read: ") + std::strerror(error);
    }
    std::string why;
    if (const char* name = PseudoFileSystemName(fd)) {
        why = std::string("is on the kernel's pseudo file system ") + name +
              ", whose entries are the system's state rather than files on a disk: scans do "
              "not enter it";
    } else {
        std::vector<char> names;
        errno = 0;
        const size_t count = ListFolderNames(fd, names);
        if (count == 0)
            why = errno != 0 ? std::string("cannot be read: ") + std::strerror(errno) : "is empty";
    }
    close(fd);
    return why;
}

IEntrySource& DiskEntrySource() {
    static DiskEntrySourceImpl source;
    return source;
}

}  // namespace fscope
