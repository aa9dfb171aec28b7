#pragma once
// Reading file content for the duplicate search: open without following links, the identity and
// times of the open file, reads at an offset. The search reads through this interface so tests
// can make reads fail (the test runner may be root and read anything).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/DirEntry.h"

namespace fscope {

// What fstat says of an open file.
struct TContentStat {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    TFileTime modified;
    bool regular = false;  // a regular file (not a folder, device, pipe, ...)

    bool SameVersion(const TContentStat& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.seconds == other.modified.seconds &&
               modified.nanoseconds == other.modified.nanoseconds;
    }
};

// One open file; used by one thread.
class IContentFile {
public:
    virtual ~IContentFile() = default;
    // False (errno value in `error`) when the file cannot be examined.
    virtual bool Stat(TContentStat& stat, int& error) = 0;
    // Up to `count` bytes at `offset` into `buffer`: the number read (0 at the end), or -1 with
    // the errno value in `error`.
    virtual int64_t ReadAt(uint64_t offset, void* buffer, size_t count, int& error) = 0;
};

class IContentFiles {
public:
    virtual ~IContentFiles() = default;
    // Opens `path` for reading, never through a symbolic link; null with the errno value in
    // `error` (ENOENT: gone, ELOOP: now a link). Thread-safe.
    virtual std::unique_ptr<IContentFile> Open(const std::string& path, int& error) = 0;
};

// The real file system (open with O_NOFOLLOW | O_NOATIME where allowed, pread, fstat).
IContentFiles& DiskContentFiles();

}  // namespace fscope
