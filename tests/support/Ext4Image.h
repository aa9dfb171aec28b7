#pragma once
// A small real ext4 file system for a test: an image file made by mkfs.ext4 and mounted on a
// loop device, unmounted (with whatever is mounted inside it) and removed when the object goes.
// Mounting needs root and loop devices; without them Mounted() is false and SkipReason() says
// why.

#include <string>
#include <string_view>

#include "support/TempTree.h"

namespace fscope::test {

class Ext4Image {
public:
    // An image of `megabytes` made with `mkfsOptions` (4 KiB blocks, 5 % reserved by default).
    explicit Ext4Image(int megabytes = 64, const std::string& mkfsOptions = "-b 4096 -m 5");
    ~Ext4Image();
    Ext4Image(const Ext4Image&) = delete;
    Ext4Image& operator=(const Ext4Image&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& SkipReason() const { return skipReason_; }
    // Where it is mounted, without a trailing '/'; any user may pass through it.
    const std::string& MountPoint() const { return mountPoint_; }
    std::string Path(std::string_view relative) const;
    const std::string& Device() const { return device_; }  // "/dev/loopN"
    const std::string& ImageFile() const { return image_; }

private:
    TempTree tree_;
    std::string image_, mountPoint_, device_, skipReason_;
    bool mounted_ = false;
};

// Runs `command` through the shell and returns what it printed on standard output; its exit
// code goes to `status` when given.
std::string CommandOutput(const std::string& command, int* status = nullptr);

}  // namespace fscope::test
