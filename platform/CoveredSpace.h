#pragma once
// Space a scan cannot see on one file system: what lies in the folders that other mounts
// cover, and what folders hold that the scan could not read. Measured as root through a
// second, read-only mount of the file system alone (no mounts inside it), made in a child
// process with a mount namespace of its own, so nothing the user sees is touched.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fscope {

struct TCoveredFolder {
    std::string path;       // relative to the mount point, without a leading '/'
    bool countSelf = true;  // the folder's own blocks count too (else only what it holds)
    std::optional<uint64_t> allocatedBytes;  // st_blocks * 512, each file once; empty: failed
    std::string error;                       // why it could not be measured
};

// Measures `folders` on the file system mounted at `mountPoint`, filling their figures. A
// hard-linked file counts once over all folders. False with `reason` set (and no figure)
// when it cannot be done: it needs root (CAP_SYS_ADMIN) and Linux 5.12.
bool MeasureCoveredFolders(const std::string& mountPoint, std::vector<TCoveredFolder>& folders,
                           std::string& reason);

}  // namespace fscope
