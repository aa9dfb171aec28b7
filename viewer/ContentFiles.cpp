/*
 * Implements the content-file interfaces on POSIX file descriptors. Open yields an owning
 * TDiskContentFile. Its Stat reads identity, size and modification time through fstat. Its ReadAt
 * reads at an offset with pread, so a read never moves a shared file position. The descriptor is
 * closed when the object is destroyed.
 */
#include "viewer/ContentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fscope {

namespace {

class TDiskContentFile : public IContentFile {
public:
    explicit TDiskContentFile(int fd) : fd_(fd) {}
    ~TDiskContentFile() override { ::close(fd_); }
    TDiskContentFile(const TDiskContentFile&) = delete;
    TDiskContentFile& operator=(const TDiskContentFile&) = delete;

    bool Stat(TContentStat& stat, int& error) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            error = errno;
            return false;
        }
        stat.device = static_cast<uint64_t>(st.st_dev);
        stat.inode = static_cast<uint64_t>(st.st_ino);
        stat.size = static_cast<uint64_t>(st.st_size);
        // Nanoseconds fit in 32 bits because tv_nsec stays below one billion.
        stat.modified = {static_cast<int64_t>(st.st_mtim.tv_sec),
                         static_cast<uint32_t>(st.st_mtim.tv_nsec)};
        stat.regular = S_ISREG(st.st_mode);
        return true;
    }

    int64_t ReadAt(uint64_t offset, void* buffer, size_t count, int& error) override {
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            // 0 means end of file; a short count is returned as it is, and ReadFull in the search
            // loops for the rest.
            if (got >= 0) return got;
            // A read interrupted by a signal is retried rather than reported as an error.
            if (errno == EINTR) continue;
            error = errno;
            return -1;
        }
    }

private:
    int fd_;
};

class TDiskContentFiles : public IContentFiles {
public:
    std::unique_ptr<IContentFile> Open(const std::string& path, int& error) override {
        // O_NONBLOCK: a FIFO that took a file's place must not hang the search.
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        // O_NOATIME keeps the access times the report shows; only the owner (or root) may ask.
        int fd = ::open(path.c_str(), flags | O_NOATIME);
        // Falls back to an open without O_NOATIME when the caller does not own the file.
        if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return std::make_unique<TDiskContentFile>(fd);
    }
};

}  // namespace

IContentFiles& DiskContentFiles() {
    static TDiskContentFiles files;
    return files;
}

}  // namespace fscope
