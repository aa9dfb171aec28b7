#pragma once
// Mounts a test makes (tmpfs, bind mounts), in a mount namespace of the test's own process:
// nothing shows outside it, and whatever a failed test leaves mounted ends with the process.
// Needs root; callers skip when a mount is refused.

#include <memory>
#include <string>

namespace fscope::test {

class ScopedMount {
public:
    // A new tmpfs at `target`; null, with the reason in `why`, when mounting is not permitted.
    static std::unique_ptr<ScopedMount> Tmpfs(const std::string& target, std::string& why);
    // `source` bound at `target` (both existing folders); null as above.
    static std::unique_ptr<ScopedMount> Bind(const std::string& source, const std::string& target,
                                             std::string& why);
    ~ScopedMount();  // unmounts (lazily, so a folder still open does not keep it)
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

private:
    explicit ScopedMount(std::string target) : target_(std::move(target)) {}
    // The mount at `target` when `rc` (mount's result) says it was made, else null and why.
    static std::unique_ptr<ScopedMount> Made(int rc, const std::string& target, std::string& why);
    std::string target_;
};

}  // namespace fscope::test
