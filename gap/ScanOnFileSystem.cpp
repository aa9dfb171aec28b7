/*
 * Sums what a report recorded on one file system by walking the report's tree, not the disk. File
 * sizes come from the report. For each folder the disk is asked once for its own blocks and, when
 * the folder is empty, why it might be unreadable. Entries at an inner mount point go whole into
 * that mount's innerBytes and are not walked further. TWalk keeps an explicit stack of levels,
 * each holding its parent path length, so one path string is cut back for each sibling. A stop
 * clears the stack, which ends Run.
 */
#include "gap/ScanOnFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <unordered_map>
#include <vector>

#include "engine/Folioscope.h"
#include "platform/FolderAccess.h"

namespace fscope {

namespace {
// Negative or zero sizes count as 0, and fractions are truncated.
uint64_t Bytes(double bytes) { return bytes > 0 ? static_cast<uint64_t>(bytes) : 0; }

// A folder's own blocks when it is on `device`; 0 otherwise or when it is gone.
uint64_t OwnBlocks(const std::string& path, uint64_t device) {
    struct statx st;
    // AT_NO_AUTOMOUNT keeps the look-up from triggering an automount, and AT_SYMLINK_NOFOLLOW
    // measures a link itself. stx_blocks counts 512-byte units, so 8 blocks is 4096 bytes.
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BLOCKS, &st) !=
        0)
        return 0;
    // A folder now on another device, such as one with a mount over it, adds nothing.
    if (makedev(st.stx_dev_major, st.stx_dev_minor) != device) return 0;
    return st.stx_blocks * 512;
}

// Sum of the files' sizes on disk in a subtree, without recursion (a report may be as deep
// as the file system allows).
uint64_t Subtree(const TFoldInfo* top) {
    uint64_t sum = 0;
    std::vector<const TFoldInfo*> pending{top};
    while (!pending.empty()) {
        const TFoldInfo* node = pending.back();
        pending.pop_back();
        if (node->IsFolder())
            pending.insert(pending.end(), node->FItems->begin(), node->FItems->end());
        else
            sum += Bytes(node->CountedAlloc());
    }
    return sum;
}

class TWalk {
public:
    TWalk(uint64_t device, const std::vector<std::string>& inner, const TGapWatch& watch)
        : device_(device), watch_(watch) {
        result.innerBytes.assign(inner.size(), 0);
        for (size_t i = 0; i < inner.size(); ++i) innerIndex_[inner[i]] = i;
    }

    // Walks the folder at `root` (ending in '/') holding `items`, depth first without
    // recursion: one path string grows and shrinks with the walk.
    void Run(const std::string& root, const TFoldList& items) {
        std::string path = root;
        Enter(path, items);
        while (!levels_.empty()) {
            // The reference is not used after Enter, since pushing onto levels_ may move the
            // vector's storage.
            TLevel& level = levels_.back();
            if (level.next == level.items->size()) {
                levels_.pop_back();
                continue;
            }
            const TFoldInfo* node = (*level.items)[level.next++];
            // Cutting back to the parent's length drops the previous sibling. Under root "/mnt/",
            // with a length of 5, "a" gives "/mnt/a", a folder there enters as "/mnt/a/" with a
            // length of 7, and then "b" gives "/mnt/b".
            path.resize(level.pathLength);
            path += node->FName.view();
            // Checked before IsFolder, and against the path without a trailing '/', so an inner
            // mount's entries count neither as files nor as folders.
            if (const auto it = innerIndex_.find(path); it != innerIndex_.end()) {
                result.innerBytes[it->second] += Subtree(node);
            } else if (node->IsFolder()) {
                path += '/';
                Enter(path, *node->FItems);
            } else {
                result.fileBytes += Bytes(node->CountedAlloc());
                ++result.files;
            }
        }
    }

    TScanOnFileSystem result;

private:
    struct TLevel {
        const TFoldList* items;
        size_t next;
        size_t pathLength;
    };

    void Enter(const std::string& path, const TFoldList& items) {
        if (watch_.Stopped()) {
            result.stopped = true;
            levels_.clear();
            return;
        }
        watch_.Tell(path);
        ++result.folders;
        result.folderBytes += OwnBlocks(path, device_);
        // An empty listing may simply be an empty folder, so only a non-empty reason records it as
        // unreadable.
        if (items.empty()) {
            std::string reason = WhyFolderUnreadable(path);
            if (!reason.empty()) result.unreadable.push_back({path, std::move(reason)});
        }
        // A stop returns before this push, so the cleared stack stays empty and Run's loop ends.
        levels_.push_back({&items, 0, path.size()});
    }

    uint64_t device_;
    const TGapWatch& watch_;
    std::unordered_map<std::string, size_t> innerIndex_;
    std::vector<TLevel> levels_;
};
}  // namespace

TScanOnFileSystem MeasureScanOnFileSystem(const TFolioscope& report, uint64_t device,
                                          const std::vector<std::string>& innerMountPoints,
                                          const TGapWatch& watch) {
    TWalk walk(device, innerMountPoints, watch);
    walk.Run(report.FRootPath, report.FItems);
    return std::move(walk.result);
}

}  // namespace fscope
