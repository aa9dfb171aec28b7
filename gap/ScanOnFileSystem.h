#pragma once
// What a scan recorded on one file system, told apart from what it recorded inside the mounts
// below its root, from the report alone plus one look-up per recorded folder (its own blocks,
// which the report does not hold; no folder is listed again).

#include <cstdint>
#include <string>
#include <vector>

#include "gap/GapWatch.h"

namespace fscope {

class TFolioscope;

struct TUnreadableFolder {
    std::string path;  // ending in '/'
    std::string reason;
};

struct TScanOnFileSystem {
    // Size on disk of the files recorded outside the inner mounts, as the report holds it
    // (AllocSize; a later name of a hard-linked file counts nothing).
    uint64_t fileBytes = 0;
    uint64_t files = 0;
    // The recorded folders' own blocks (st_blocks * 512, the root's included): a listing takes
    // room the report gives no size to.
    uint64_t folderBytes = 0;
    uint64_t folders = 0;
    std::vector<uint64_t> innerBytes;  // what the report holds inside each inner mount
    // Folders recorded without entries that cannot be listed (or their entries looked up).
    std::vector<TUnreadableFolder> unreadable;
    bool stopped = false;  // the watch's stop came first: the figures are partial
};

// Walks `report` (a scan of a folder where a file system of device `device` is mounted),
// leaving out what lies at or below `innerMountPoints` (absolute, without a trailing '/').
// Reads the disk for folders only: one statx each, and a listing of those without entries.
// `watch` hears each folder measured and may stop the walk.
TScanOnFileSystem MeasureScanOnFileSystem(const TFolioscope& report, uint64_t device,
                                          const std::vector<std::string>& innerMountPoints,
                                          const TGapWatch& watch = {});

}  // namespace fscope
