#pragma once
// "df says more is used than the scan found: where is the rest?" The difference between a file
// system's used figure and what a scan of its mount point recorded, taken apart into the parts
// that can be named and measured, and what is left: unexplained, never hidden.
//
// Run on the thread that owns the report, after the scan and while the file system is mounted
// as it was scanned. Reads the disk (one look-up per recorded folder, /proc, the superblock) but
// writes nothing; as root it also measures what mounts cover, in a child process.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gap/GapWatch.h"

namespace fscope {

class TFolioscope;

enum class TGapPart {
    DfUsed,        // df's used figure: (f_blocks - f_bfree) * f_frsize
    FoundByScan,   // the files the scan recorded on this file system
    Difference,    // DfUsed - FoundByScan
    FolderBlocks,  // the recorded folders' own blocks
    UnreadableFolders,
    OtherFileSystems,  // mounted inside: left out of FoundByScan, not part of the difference
    OpenDeletedFiles,
    UnderMountPoints,  // what lies in the folders that mounts cover
    ReservedBlocks,    // not part of used: shown because df's size holds them
    Metadata,
    Snapshots,    // btrfs and zfs only
    Unexplained,  // Difference minus every known part counted in it
};

// One entry behind a part: a folder, a mount, a file, or one figure of a breakdown.
struct TGapItem {
    std::string entry;
    std::optional<uint64_t> bytes;  // empty: not known
    std::string detail;
};

struct TGapRow {
    TGapPart part;
    std::string caption;
    std::optional<int64_t> bytes;  // empty: not known (the note says why)
    // Whether the figure is part of the difference (taken from the unexplained rest).
    bool inDifference = false;
    bool estimate = false;
    std::string note;
    std::vector<TGapItem> items;
};

// A row without items; `bytes` empty when the figure is not known.
inline TGapRow MakeGapRow(TGapPart part, std::string caption, bool inDifference,
                          std::optional<int64_t> bytes = std::nullopt, std::string note = {}) {
    return {part, std::move(caption), bytes, inDifference, false, std::move(note), {}};
}

struct TGapExplanation {
    // False when the scanned folder is not the mount point of a whole file system: `reason`
    // says so and names the folder to scan (`mountToScan`, empty when there is none).
    bool ok = false;
    bool stopped = false;  // the watch's stop came first: no rows
    std::string reason;
    std::string mountToScan;

    std::string folder;  // the scanned folder, ending in '/'
    std::string mountPoint;
    std::string device;  // the mount's source ("/dev/sda1")
    std::string fileSystem;
    std::vector<TGapRow> rows;  // in TGapPart order; Snapshots only where they exist

    const TGapRow* Row(TGapPart part) const;
};

// Explains the gap for `report`, a scan of a folder (its FRootPath). `watch` hears the folders
// measured and the steps begun, and may stop the work (the result is then not ok, `stopped`).
TGapExplanation ExplainGap(const TFolioscope& report, const TGapWatch& watch = {});

}  // namespace fscope
