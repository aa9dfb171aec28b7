/*
 * Builds the two gap rows that the file system itself accounts for: its metadata and, for btrfs
 * and zfs, its snapshots. MetadataRow chooses its method by mount type. For ext2, ext3 and ext4 it
 * reads the superblock, falling back to one block when the read fails. tmpfs and ramfs get zero,
 * and any other type gets an estimate from the inodes in use. Only a row's bytes take part in the
 * difference, so figures outside df's used value go in as items and leave bytes alone.
 * SnapshotsRow gives a note with the commands to run and no figure.
 */
#include "gap/FileSystemParts.h"

#include <sys/statvfs.h>

#include "platform/Ext4Superblock.h"

namespace fscope {

namespace {
// A guess of the bytes per inode in use where a file system tells no more.
constexpr uint64_t kEstimatedInodeBytes = 256;

bool IsExtFamily(const std::string& type) {
    return type == "ext2" || type == "ext3" || type == "ext4";
}

TGapRow Ext4Metadata(const TExt4Superblock& sb, const struct statvfs& figures) {
    TGapRow row = MakeGapRow(TGapPart::Metadata, "File-system metadata", true);
    row.estimate = true;
    // deviceBytes versus df's size f_blocks * f_frsize: 1,000,000 blocks of 4096 bytes is
    // 4,096,000,000, and if df's size is 3,950,000,000 the overhead is 146,000,000. When df's size
    // is the larger, the overhead is clamped to 0 rather than wrapping round.
    const uint64_t deviceBytes = sb.blocksCount * sb.blockSize;
    const uint64_t sizeBytes = static_cast<uint64_t>(figures.f_blocks) * figures.f_frsize;
    const uint64_t overhead = deviceBytes > sizeBytes ? deviceBytes - sizeBytes : 0;
    row.items.push_back({"journal", sb.journalBytes, "from the superblock"});
    row.items.push_back(
        {"inode tables", sb.InodeTableBytes(),
         std::to_string(sb.inodesCount) + " inodes of " + std::to_string(sb.inodeSize) + " bytes"});
    row.items.push_back({"left out of df's size", overhead,
                         "the journal, inode tables, bitmaps and group descriptors: the kernel "
                         "counts them in neither df's size nor its used figure"});
    // What stays in used: the index block of the hidden inode that holds the blocks reserved
    // for growing the descriptor table (those blocks themselves are in the overhead).
    const uint64_t resizeIndex = sb.resizeInode ? sb.blockSize : 0;
    row.items.push_back({"resize inode's index block", resizeIndex, "counted in used"});
    // Only the resize index block becomes the row's figure, because ExplainGap subtracts row bytes
    // from the difference. The journal, inode tables and overhead sit outside df's used, so they
    // stay as items only.
    row.bytes = static_cast<int64_t>(resizeIndex);
    row.note = "estimate: what ext4 keeps in blocks counted as used besides files and folders";
    // With both flags set the note ends "; the hidden quota files and orphan file take a few
    // blocks more, not measured here". With just one set, the " and " is left out.
    if (sb.quota || sb.orphanFile)
        row.note += std::string("; the hidden ") + (sb.quota ? "quota files" : "") +
                    (sb.quota && sb.orphanFile ? " and " : "") +
                    (sb.orphanFile ? "orphan file" : "") +
                    " take a few blocks more, not measured here";
    return row;
}
}  // namespace

TGapRow MetadataRow(const TMountEntry& mount, const struct statvfs& figures) {
    TGapRow row = MakeGapRow(TGapPart::Metadata, "File-system metadata", true);
    row.estimate = true;
    if (IsExtFamily(mount.type)) {
        std::string reason;
        if (const auto sb = ReadExt4Superblock(mount.source, reason))
            return Ext4Metadata(*sb, figures);
        // Without the superblock: the one index block a resize inode keeps in used.
        row.bytes = static_cast<int64_t>(figures.f_bsize);
        row.note = "estimate: one block; the superblock was not read (" + reason + ")";
        return row;
    }
    if (mount.type == "tmpfs" || mount.type == "ramfs") {
        // Zero, not empty, so the row shows as measured and takes nothing from the unexplained
        // rest.
        row.bytes = 0;
        row.note = mount.type + " keeps its metadata in memory, not in the pages it counts";
        return row;
    }
    // Clamped at 0 if f_ffree exceeds f_files. For example, 100,000 inodes with 60,000 free gives
    // 40,000 × 256 = 10,240,000 bytes.
    const uint64_t inodesInUse =
        figures.f_files > figures.f_ffree ? figures.f_files - figures.f_ffree : 0;
    row.bytes = static_cast<int64_t>(inodesInUse * kEstimatedInodeBytes);
    row.note = "estimate: " + std::to_string(inodesInUse) + " inodes in use times " +
               std::to_string(kEstimatedInodeBytes) + " bytes; " + mount.type +
               " does not tell its metadata";
    return row;
}

std::optional<TGapRow> SnapshotsRow(const TMountEntry& mount) {
    // bytes stays empty, so ExplainGap subtracts nothing for this row even though inDifference is
    // true; only the note carries information.
    TGapRow row = MakeGapRow(TGapPart::Snapshots, "Snapshots and subvolumes", true);
    if (mount.type == "btrfs") {
        row.note =
            "blocks kept by snapshots, and subvolumes not mounted here, are in used but "
            "not in the scan; \"btrfs subvolume list -s " +
            mount.mountPoint + "\" lists them, \"btrfs filesystem du -s " + mount.mountPoint +
            "\" sizes them; their share stays in the unexplained rest";
        return row;
    }
    if (mount.type == "zfs") {
        row.note =
            "blocks kept by snapshots are in used but not in the scan; \"zfs list -t "
            "snapshot -o name,used -r " +
            mount.source + "\" lists them; their share stays in the unexplained rest";
        return row;
    }
    // Any other file system gets no row at all, so Row(TGapPart::Snapshots) returns null for it.
    return std::nullopt;
}

}  // namespace fscope
