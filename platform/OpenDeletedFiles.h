#pragma once
// Files deleted while a process still holds them open: their names are gone, so no scan finds
// them, yet their blocks stay in use until the last descriptor closes. Found through
// /proc/<pid>/fd of every process the caller may look at.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fscope {

struct TFileHolder {
    pid_t pid = 0;
    std::string processName;  // /proc/<pid>/comm
};

// One deleted file, however many descriptors and processes hold it.
struct TOpenDeletedFile {
    std::string path;  // the name it had, as the kernel keeps it (without " (deleted)")
    uint64_t inode = 0;
    uint64_t allocatedBytes = 0;       // st_blocks * 512
    std::vector<TFileHolder> holders;  // in process id order
};

struct TOpenDeletedFiles {
    std::vector<TOpenDeletedFile> files;  // by size, largest first
    // Processes whose descriptors the caller may not look at (another user's, without root).
    size_t unreadableProcesses = 0;
};

// The deleted files (no name left) still held open on the file system of device `device`.
// Processes that end while they are looked at are skipped. `procRoot` is the proc mount.
TOpenDeletedFiles FindOpenDeletedFiles(uint64_t device, const std::string& procRoot = "/proc");

}  // namespace fscope
