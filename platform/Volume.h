#pragma once
// Volume size and file-system name of the volume holding a path.

#include <cstdint>
#include <string>
#include <vector>

namespace fscope {

// The figures are those `df` shows: total = f_blocks, used = f_blocks - f_bfree, free = f_bavail
// (what users may still write), reserved = f_bfree - f_bavail (free blocks only root may use),
// each times f_frsize. used + free + reserved = total.
struct TVolumeInfo {
    bool ok = false;
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t usedBytes = 0;
    uint64_t reservedBytes = 0;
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
    int id = 0;              // the mount's id; a mount inside it names it as its parent
    int parentId = 0;
    uint64_t device = 0;  // the file system's device number (mountinfo's major:minor)
    std::string root;     // the folder of the file system the mount shows ("/": all of it)
};

// Every mount of the table (/proc/self/mountinfo by default), in table order. Reading the table
// touches no mounted file system, so a hung network mount cannot block it.
std::vector<TMountEntry> ReadMountTable(const std::string& mountInfoPath = "/proc/self/mountinfo");

// The mounts of local block devices: a source under /dev/ and no network file system type. One
// entry per mount point (the last mount over it), sorted by mount point. Only these may be
// queried with statvfs without risking a hang.
std::vector<TMountEntry> BlockDeviceMounts(const std::vector<TMountEntry>& table);

// One file system as the All Drives Summary lists it, with every place it is mounted at.
struct TFileSystemMounts {
    TMountEntry mount;  // the first of its mounts of the whole file system (root "/") in table
                        // order, else the first of its mounts
    std::vector<std::string> otherMountPoints;  // its other mounts (bind mounts), in table order
};

// The file systems of BlockDeviceMounts(table), one per device (bind mounts of the whole file
// system or of a folder of it collapse into one, as df counts them), sorted by the mount point
// kept.
std::vector<TFileSystemMounts> LocalFileSystems(const std::vector<TMountEntry>& table);

// Maps a Linux file-system type name to the name Windows would report.
std::string WindowsFileSystemName(const std::string& linuxType);

}  // namespace fscope
