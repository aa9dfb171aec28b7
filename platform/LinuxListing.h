#pragma once
// What a Linux folder listing reads: the names getdents64 gives and the statx fields a scan asks
// for of every entry.

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fscope {

inline constexpr unsigned kScanStatxMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE |
                                           STATX_BLOCKS | STATX_ATIME | STATX_MTIME | STATX_CTIME |
                                           STATX_BTIME | STATX_INO | STATX_NLINK;

// Appends the names of the folder open as `fd` to `names`, each ending in a zero byte, in
// listing order and without "." and ".."; returns how many it appended.
inline size_t ListFolderNames(int fd, std::vector<char>& names) {
    struct LinuxDirent64 {
        uint64_t d_ino;
        int64_t d_off;
        unsigned short d_reclen;
        unsigned char d_type;
        char d_name[];
    };
    alignas(8) char buf[32768];
    size_t count = 0;
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0) break;
        // Room for the batch at once (its names take fewer bytes than its records), so a
        // small folder's listing allocates once; a large one still grows by doubling.
        const size_t room = names.size() + static_cast<size_t>(n);
        if (room > names.capacity()) names.reserve(std::max(room, 2 * names.capacity()));
        for (long off = 0; off < n;) {
            auto* d = reinterpret_cast<LinuxDirent64*>(buf + off);
            off += d->d_reclen;
            const char* nm = d->d_name;
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
            names.insert(names.end(), nm, nm + std::strlen(nm) + 1);
            ++count;
        }
    }
    return count;
}

}  // namespace fscope
