#pragma once
// Volume size and file-system name of the volume holding a path.

#include <cstdint>
#include <string>
#include <vector>

namespace fscope {

struct TVolumeInfo {
    bool ok = false;
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    // As Windows would name it where Windows has the file system ("NTFS", "FAT32", "exFAT"),
    // otherwise the Linux name ("ext4", "btrfs", "tmpfs"...).
    std::string fileSystem;
};

TVolumeInfo QueryVolume(const std::string& path);

// One line of the mount table.
struct TMountEntry {
    std::string mountPoint;  // escapes undone
    std::string type;        // "ext4", "nfs4", "fuse.sshfs"...
    std::string source;      // "/dev/sda1", "server:/export"...
};

// Every mount of the table (/proc/self/mountinfo by default), in table order. Reading the table
// touches no mounted file system, so a hung network mount cannot block it.
std::vector<TMountEntry> ReadMountTable(const std::string& mountInfoPath = "/proc/self/mountinfo");

// The mounts of local block devices: a source under /dev/ and no network file system type. One
// entry per mount point (the last mount over it), sorted by mount point. Only these may be
// queried with statvfs without risking a hang.
std::vector<TMountEntry> BlockDeviceMounts(const std::vector<TMountEntry>& table);

// Maps a Linux file-system type name to the name Windows would report.
std::string WindowsFileSystemName(const std::string& linuxType);

}  // namespace fscope
