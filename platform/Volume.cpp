/*
 * Reads the kernel's mount table and answers two questions: which local file systems exist, and
 * how big is the volume holding a path. ReadMountTable turns mountinfo lines into entries.
 * BlockDeviceMounts keeps the local mount at each mount point. LocalFileSystems uses the ids of
 * those visible mounts and walks table order, grouping mounts by device number. QueryVolume stands
 * alone: statvfs gives the figures, and a new read of the table gives the type of the longest
 * matching mount point.
 */
#include "platform/Volume.h"

#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fscope {

namespace {
// Undoes the octal escapes (\040 for a space) of /proc/self/mountinfo.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a backslash with three octal digits after it is decoded, as in \040 = 0*64 + 4*8 +
        // 0 = 32, a space; any other backslash is kept as it is.
        if (s[i] == '\\' && i + 3 < s.size()) {
            int v = 0;
            bool ok = true;
            for (int k = 1; k <= 3; ++k) {
                char c = s[i + k];
                if (c < '0' || c > '7') ok = false;
                v = v * 8 + (c - '0');
            }
            if (ok) {
                out.push_back(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// The type of the mount whose mount point is the longest prefix of `path`.
std::string MountTypeOf(const std::string& path) {
    std::string best, bestType;
    for (const TMountEntry& mount : ReadMountTable()) {
        // The appended slash stops /mnt/a from matching /mnt/ab, and the equality test covers the
        // mount point itself.
        const std::string prefix = mount.mountPoint == "/" ? "/" : mount.mountPoint + "/";
        if ((path.compare(0, prefix.size(), prefix) == 0 || path == mount.mountPoint) &&
            mount.mountPoint.size() >= best.size()) {
            best = mount.mountPoint;
            bestType = mount.type;
        }
    }
    // This is empty when no mount point matches, for example when the table cannot be read;
    // WindowsFileSystemName then returns "" unchanged.
    return bestType;
}

bool IsNetworkType(const std::string& type) {
    static const std::set<std::string> kNetworkTypes = {
        "nfs",        "nfs4",        "cifs",           "smb3",  "smbfs",
        "9p",         "ceph",        "glusterfs",      "afs",   "ncpfs",
        "fuse.sshfs", "fuse.rclone", "fuse.glusterfs", "davfs", "fuse.davfs2"};
    return kNetworkTypes.count(type) != 0;
}
}  // namespace

std::string WindowsFileSystemName(const std::string& t) {
    if (t == "ntfs" || t == "ntfs3" || t == "ntfs-3g" || t == "fuseblk") return "NTFS";
    if (t == "vfat" || t == "msdos") return "FAT32";
    if (t == "exfat") return "exFAT";
    return t;
}

std::vector<TMountEntry> ReadMountTable(const std::string& mountInfoPath) {
    std::vector<TMountEntry> table;
    std::ifstream in(mountInfoPath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mountPoint, field;
        fields >> id >> parent >> devno >> root >> mountPoint;
        unsigned major = 0, minor = 0;
        // Lines whose third field is not major:minor are skipped.
        if (std::sscanf(devno.c_str(), "%u:%u", &major, &minor) != 2) continue;
        // Optional fields run up to the "-" separator; the type and source come right after it.
        while (fields >> field && field != "-") {
        }
        TMountEntry entry;
        fields >> entry.type >> entry.source;
        if (mountPoint.empty() || entry.type.empty()) continue;
        entry.mountPoint = Unescape(mountPoint);
        entry.source = Unescape(entry.source);
        entry.id = std::atoi(id.c_str());
        entry.parentId = std::atoi(parent.c_str());
        entry.device = makedev(major, minor);
        entry.root = Unescape(root);
        table.push_back(std::move(entry));
    }
    return table;
}

std::vector<TMountEntry> BlockDeviceMounts(const std::vector<TMountEntry>& table) {
    std::map<std::string, TMountEntry> byMountPoint;
    for (const TMountEntry& mount : table) {
        // The map is keyed by mount point, so any later mount at that point, local or not,
        // replaces or removes what was there.
        if (mount.source.rfind("/dev/", 0) == 0 && !IsNetworkType(mount.type))
            byMountPoint[mount.mountPoint] = mount;
        else
            byMountPoint.erase(mount.mountPoint);  // something else is mounted over it now
    }
    std::vector<TMountEntry> mounts;
    // Map order sorts the result by mount point.
    for (auto& [mountPoint, mount] : byMountPoint) mounts.push_back(mount);
    return mounts;
}

std::vector<TFileSystemMounts> LocalFileSystems(const std::vector<TMountEntry>& table) {
    // BlockDeviceMounts keeps the mount visible at each mount point; table order says which of
    // one file system's mounts came first.
    std::set<int> visible;
    for (const TMountEntry& mount : BlockDeviceMounts(table)) visible.insert(mount.id);
    std::vector<TFileSystemMounts> systems;
    std::map<uint64_t, size_t> indexOf;
    for (const TMountEntry& mount : table) {
        if (!visible.count(mount.id)) continue;
        // The first visible mount of a device creates its row; indexOf keeps the row's position in
        // systems.
        const auto [it, added] = indexOf.try_emplace(mount.device, systems.size());
        if (added) {
            systems.push_back({mount, {}});
            continue;
        }
        // One device is one file system with one set of figures, wherever and however much of
        // it is mounted; a mount of all of it names the row before a mount of one folder.
        TFileSystemMounts& system = systems[it->second];
        // Example: a bind of folder /x at /srv comes before the whole device at /home. The row
        // then takes /home, and /srv moves to the front of otherMountPoints.
        if (system.mount.root != "/" && mount.root == "/") {
            system.otherMountPoints.insert(system.otherMountPoints.begin(),
                                           system.mount.mountPoint);
            system.mount = mount;
        } else {
            system.otherMountPoints.push_back(mount.mountPoint);
        }
    }
    std::sort(systems.begin(), systems.end(),
              [](const auto& a, const auto& b) { return a.mount.mountPoint < b.mount.mountPoint; });
    return systems;
}

TVolumeInfo QueryVolume(const std::string& path) {
    TVolumeInfo info;
    struct statvfs sv;
    // On failure ok stays false, every figure stays 0 and fileSystem stays empty.
    if (statvfs(path.c_str(), &sv) != 0) return info;
    info.ok = true;
    info.totalBytes = static_cast<uint64_t>(sv.f_blocks) * sv.f_frsize;
    info.freeBytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    // Some file systems (btrfs) may count more available than free blocks: nothing is reserved.
    const uint64_t freeBlocks = std::min<uint64_t>(sv.f_bfree, sv.f_blocks);
    const uint64_t available = std::min<uint64_t>(sv.f_bavail, freeBlocks);
    // Example: 100 blocks, 30 free, 25 available, 4096-byte fragments give used 70*4096, free
    // 25*4096 and reserved 5*4096.
    info.usedBytes = (static_cast<uint64_t>(sv.f_blocks) - freeBlocks) * sv.f_frsize;
    info.reservedBytes = (freeBlocks - available) * sv.f_frsize;
    std::string p = path;
    // A trailing slash is dropped so that "/mnt/a/" matches mount point "/mnt/a" through the
    // equality test; "/" itself is kept.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    info.fileSystem = WindowsFileSystemName(MountTypeOf(p));
    return info;
}

}  // namespace fscope
