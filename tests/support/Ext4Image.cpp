/*
 * Builds a throwaway ext4 file system for a test by running truncate, mkfs.ext4 and mount through
 * the shell, and detaches it again in the destructor. The constructor goes step by step and stops
 * at the first step that fails. On a failed step mounted_ stays false and skipReason_ says which
 * step failed. After a successful mount, the loop device is read back from the mount table.
 */
#include "support/Ext4Image.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Volume.h"

namespace fscope::test {

// popen runs the command through the shell and captures only standard output, which is why callers
// append 2>&1. The status is -1 when popen fails or the child did not exit normally, for example
// when a signal killed it.
std::string CommandOutput(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int code = pclose(pipe);
    if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return out;
}

Ext4Image::Ext4Image(int megabytes, const std::string& mkfsOptions) {
    chmod(tree_.Root().c_str(), 0755);  // tests drop to an unprivileged user inside it
    image_ = tree_.Path("fs.img");
    mountPoint_ = tree_.Folder("mnt");
    // Folder returns the path with a trailing '/', and dropping it keeps MountPoint() and Path()
    // free of a doubled slash.
    mountPoint_.pop_back();
    // The root check comes before any command runs, so an unprivileged run skips without creating
    // the image.
    if (geteuid() != 0) {
        skipReason_ = "mounting an ext4 image needs root";
        return;
    }
    int status = 0;
    // With &&, mkfs.ext4 runs only if truncate succeeded, and the combined exit code makes either
    // failure visible in status; the paths are single-quoted for the shell.
    CommandOutput("truncate -s " + std::to_string(megabytes) + "M '" + image_ +
                      "' && mkfs.ext4 -q -F " + mkfsOptions + " '" + image_ + "' 2>&1",
                  &status);
    if (status != 0) {
        skipReason_ = "mkfs.ext4 failed (e2fsprogs installed?)";
        return;
    }
    const std::string message =
        CommandOutput("mount -o loop '" + image_ + "' '" + mountPoint_ + "' 2>&1", &status);
    if (status != 0) {
        skipReason_ = "cannot mount the image on a loop device: " + message;
        return;
    }
    mounted_ = true;
    // The mount point is matched against the mount table's entries, and Device() stays empty if
    // none matches.
    for (const TMountEntry& mount : ReadMountTable())
        if (mount.mountPoint == mountPoint_) device_ = mount.source;
}

Ext4Image::~Ext4Image() {
    // Detached with whatever a test mounted inside it; the loop device goes with the last user.
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
}

std::string Ext4Image::Path(std::string_view relative) const {
    return mountPoint_ + "/" + std::string(relative);
}

}  // namespace fscope::test
