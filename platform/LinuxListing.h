#pragma once
// What a Linux folder listing reads: the getdents64 record and the statx fields a scan asks for
// of every entry.

#include <sys/stat.h>

#include <cstdint>

namespace fscope {

inline constexpr unsigned kScanStatxMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE |
                                           STATX_BLOCKS | STATX_ATIME | STATX_MTIME |
                                           STATX_CTIME | STATX_BTIME | STATX_INO | STATX_NLINK;

struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

}  // namespace fscope
