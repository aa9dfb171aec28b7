/*
 * Gathers figures for the local file systems in a mount table and formats them. ReadDriveFigures
 * pairs each mount with its volume query, and the other functions turn one pair into gigabyte
 * text, a use percentage and a tooltip.
 */
#include "common/DriveFigures.h"

#include "common/SizeFormat.h"

namespace fscope {

std::vector<TDriveFigures> ReadDriveFigures(const std::string& mountInfoPath) {
    std::vector<TDriveFigures> drives;
    for (TFileSystemMounts& mounts : LocalFileSystems(ReadMountTable(mountInfoPath))) {
        TVolumeInfo volume = QueryVolume(mounts.mount.mountPoint);
        // Mounts whose volume query fails are left out of the result.
        if (volume.ok) drives.push_back({std::move(mounts), std::move(volume)});
    }
    return drives;
}

std::string GigabytesText(double bytes) {
    constexpr double kGB = 1024.0 * 1024.0 * 1024.0;
    // Divides by 1024^3, so 1610612736 bytes shows as 1.50.
    return FormatFloat("########0.00 GB", bytes / kGB);
}

double UsePercent(const TVolumeInfo& volume) {
    const double counted = static_cast<double>(volume.usedBytes + volume.freeBytes);
    // Reserved bytes are not in the base: 30 GB used and 60 GB free give 33.3 whatever the
    // reserve. Zero counted bytes give 0 instead of dividing by zero.
    return counted > 0 ? static_cast<double>(volume.usedBytes) * 100 / counted : 0.0;
}

std::string DriveTip(const TDriveFigures& drive) {
    const TVolumeInfo& v = drive.volume;
    const TMountEntry& mount = drive.mounts.mount;
    std::string tip = mount.mountPoint + ": " + mount.source + " (" + mount.type + ")";
    // A mount of a subfolder, as a bind mount makes, names that folder.
    if (mount.root != "/") tip += ", its folder " + mount.root;
    tip += "\nCapacity " + GigabytesText(static_cast<double>(v.totalBytes)) + " = used " +
           GigabytesText(static_cast<double>(v.usedBytes)) + " + free " +
           GigabytesText(static_cast<double>(v.freeBytes)) + " + reserved " +
           GigabytesText(static_cast<double>(v.reservedBytes)) + " (as df -B1 counts them)";
    if (!drive.mounts.otherMountPoints.empty()) {
        tip += "\nAlso mounted at:";
        for (const std::string& other : drive.mounts.otherMountPoints) tip += "\n  " + other;
    }
    return tip;
}

}  // namespace fscope
