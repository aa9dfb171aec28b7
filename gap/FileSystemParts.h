#pragma once
// The parts of the gap that the file system itself holds rather than any file: its metadata
// and, on file systems that have them, snapshots and subvolumes.

#include <optional>

#include "gap/GapExplanation.h"
#include "platform/Volume.h"

struct statvfs;

namespace fscope {

// The file system's metadata in df's used figure. ext2/3/4: read from the superblock (read
// only), with the journal and inode tables the kernel leaves out of df's size as items; other
// file systems: an estimate, labelled as one.
TGapRow MetadataRow(const TMountEntry& mount, const struct statvfs& figures);

// The snapshots and subvolumes row of btrfs and zfs (with the command that shows them); none
// for other file systems.
std::optional<TGapRow> SnapshotsRow(const TMountEntry& mount);

}  // namespace fscope
