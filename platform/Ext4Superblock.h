#pragma once
// The figures of an ext2/3/4 superblock that say how much of the device the file system keeps
// for itself, read from the block device without writing (no tool, no mount needed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fscope {

struct TExt4Superblock {
    uint32_t blockSize = 0;
    uint64_t blocksCount = 0;
    uint64_t reservedBlocksCount = 0;  // the blocks kept for root (mkfs -m)
    uint64_t inodesCount = 0;
    uint32_t inodeSize = 0;
    uint32_t reservedGdtBlocks = 0;  // room for growing the group descriptor table
    uint64_t journalBytes = 0;       // the internal journal's length; 0 without one
    uint64_t overheadClusters = 0;   // as mkfs recorded it; 0 when not recorded
    bool resizeInode = false;        // reserved descriptor blocks held by a hidden inode
    bool quota = false;              // hidden quota files
    bool orphanFile = false;         // a hidden orphan file
    // The inode tables: every inode the file system can hold, written by mkfs.
    uint64_t InodeTableBytes() const { return inodesCount * inodeSize; }
};

// Parses the 1024 superblock bytes (those at offset 1024 of the device). Empty when the bytes
// are too few or are no ext2/3/4 superblock.
std::optional<TExt4Superblock> ParseExt4Superblock(std::string_view bytes);

// Reads the superblock of the block device (or image) `device` read-only. Empty with `reason`
// set when it cannot be opened or read, or holds no ext2/3/4 file system.
std::optional<TExt4Superblock> ReadExt4Superblock(const std::string& device, std::string& reason);

}  // namespace fscope
