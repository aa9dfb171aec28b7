#pragma once
// The local drives with their figures as `df -B1` gives them, for the All Drives Summary and
// the folder browser: one entry per file system (its first mount point; bind mounts of it are
// listed with it, not as drives of their own).

#include <string>
#include <vector>

#include "platform/Volume.h"

namespace fscope {

struct TDriveFigures {
    TFileSystemMounts mounts;
    TVolumeInfo volume;  // used = blocks - free blocks, free = available to users, reserved apart
};

// LocalFileSystems of the mount table (/proc/self/mountinfo by default) with their figures;
// a file system statvfs cannot read is left out. Only local block devices are queried, so a
// hung network mount is never touched.
std::vector<TDriveFigures> ReadDriveFigures(
    const std::string& mountInfoPath = "/proc/self/mountinfo");

// `bytes` in GB (2^30) with two decimals: "33.47 GB".
std::string GigabytesText(double bytes);

// df's Use%: used / (used + available) in percent, the reserved blocks left out of both (0 for
// an empty file system).
double UsePercent(const TVolumeInfo& volume);

// What a drive's tip says: the device and type, the four figures and the other mount points.
std::string DriveTip(const TDriveFigures& drive);

}  // namespace fscope
