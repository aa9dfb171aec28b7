#pragma once
// The reference walker: the least work a scan can do. It lists every directory (getdents64)
// and statx-es every entry on N threads, relative to the directory's descriptor, depth first
// on each thread with subfolders handed to waiting threads, and stores nothing; in the storing
// mode it also keeps a small fixed record per entry plus the name in per-thread arenas. Its
// time is the machine's limit a scan is held against.

#include <cstdint>
#include <string>

namespace fscope::bench {

struct TLimitWalkResult {
    double wall = 0;  // seconds
    double cpu = 0;   // process CPU seconds (user + system) spent by the walk
    uint64_t entries = 0;
    uint64_t folders = 0;
    uint64_t storedBytes = 0;  // arena bytes used by the records and names (storing mode)
};

// Walks `root` on `threads` threads (1: the caller's only). Links are not followed; folders on
// other devices are entered like any other.
TLimitWalkResult LimitWalk(const std::string& root, unsigned threads, bool storing);

// Empties the page cache so that the next run reads the disk; false without the right to.
bool DropPageCache();

}  // namespace fscope::bench
