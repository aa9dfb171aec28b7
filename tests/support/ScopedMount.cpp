/*
 * Gives each test mounts that live in the process's own mount namespace and end with their
 * ScopedMount. Tmpfs and Bind first make sure that namespace exists. They then hand mount's result
 * to Made, which wraps the target or reports errno, and the destructor detaches the mount.
 */
#include "support/ScopedMount.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace fscope::test {

namespace {
// Once per process: a private copy of the mount table, so the test's mounts stay its own.
bool OwnMountNamespace(std::string& why) {
    // A function-local static, so unshare and the remount run only on the first call. Every later
    // call gets the same cached reason, which is empty on success.
    static const std::string failure = [] {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // Marking / private recursively keeps the test's mounts from propagating to the mount
        // table outside, which a shared root would do.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making / private: ") + std::strerror(errno);
        return std::string();
    }();
    why = failure;
    return failure.empty();
}
}  // namespace

std::unique_ptr<ScopedMount> ScopedMount::Made(int rc, const std::string& target,
                                               std::string& why) {
    if (rc == 0) return std::unique_ptr<ScopedMount>(new ScopedMount(target));
    why = "mount at " + target + ": " + std::strerror(errno);
    return nullptr;
}

std::unique_ptr<ScopedMount> ScopedMount::Tmpfs(const std::string& target, std::string& why) {
    if (!OwnMountNamespace(why)) return nullptr;
    // tmpfs takes no device, so the first argument only labels the mount; size=4m caps the file
    // system at four mebibytes.
    return Made(mount("fscope-test", target.c_str(), "tmpfs", 0, "size=4m"), target, why);
}

std::unique_ptr<ScopedMount> ScopedMount::Bind(const std::string& source, const std::string& target,
                                               std::string& why) {
    if (!OwnMountNamespace(why)) return nullptr;
    return Made(mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr), target, why);
}

ScopedMount::~ScopedMount() { umount2(target_.c_str(), MNT_DETACH); }

}  // namespace fscope::test
