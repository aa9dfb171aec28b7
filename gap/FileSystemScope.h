#pragma once
// Where a scanned folder stands among the mounts: the file system mounted at it, and the mounts
// inside it, read from the mount table alone (no mounted file system is touched).

#include <string>
#include <vector>

#include "platform/Volume.h"

namespace fscope {

struct TFileSystemScope {
    // The folder is where its file system is mounted, whole (the mount shows its root): only
    // then do df's figures and the scan cover the same ground.
    bool wholeFileSystem = false;
    std::string reason;       // when not: why, naming the folder to scan instead
    std::string mountToScan;  // that folder; empty when no mount shows the whole file system
    TMountEntry mount;        // the mount seen at the folder (or holding it)
    // The mounts seen inside it, one per mount point, the outermost only (a mount inside one
    // of them is that one's business), in table order.
    std::vector<TMountEntry> inner;
};

// `folder` is absolute and normalised, without a trailing '/' (the root is "/").
TFileSystemScope FindFileSystemScope(const std::string& folder,
                                     const std::vector<TMountEntry>& table);

}  // namespace fscope
