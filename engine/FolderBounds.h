#pragma once
// Which folders a walk enters. A folder is recorded wherever it is met; its contents are walked
// unless it is the mount point of another file system while the scan stays on one, or it is one
// of its own ancestors (a bind mount of a folder above it), which would repeat the tree without
// end. Scan, custom scan and update all ask here, so they agree on what a report holds.

#include <cstdint>
#include <span>

#include "platform/DirEntry.h"

namespace fscope {

// A folder's identity on the system; inode 0 when it is not known.
struct TFolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const TFolderId&) const = default;
};

inline TFolderId FolderIdOf(const TDirEntry& entry) { return {entry.device, entry.inode}; }

enum class TFolderVerdict {
    Enter,
    OtherFileSystem,  // its device is not the scan root's (a mount point), and the scan stays
    Loop,             // it is a folder on its own path from the scan root
};

// The verdict for the folder `folder`, met inside the last folder of `chain`: the identities of
// the folders from the scan root (first) down to the one holding it. An unknown identity (inode
// 0) never makes a loop, and an unknown root leaves every device acceptable.
TFolderVerdict JudgeFolder(const TDirEntry& folder, std::span<const TFolderId> chain,
                           bool oneFileSystem);

}  // namespace fscope
