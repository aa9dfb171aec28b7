/*
 * Reads the 1024 bytes at byte 1024 of a device or image and decodes the little-endian superblock
 * fields that give the file system's size and the space it keeps for itself. ReadExt4Superblock
 * opens the device read-only, does one pread, closes it and hands the bytes to
 * ParseExt4Superblock. The parser rejects a buffer that is too short, lacks the magic or gives a
 * block-size exponent above 6. On any failure the reader also fills `reason`.
 */
#include "platform/Ext4Superblock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fscope {

namespace {
// Field offsets in the superblock (all little-endian).
constexpr size_t kSuperblockOffset = 1024, kSuperblockSize = 1024;
constexpr size_t kInodesCount = 0x00, kBlocksCountLo = 0x04, kRBlocksCountLo = 0x08,
                 kLogBlockSize = 0x18, kMagic = 0x38, kInodeSize = 0x58, kFeatureCompat = 0x5C,
                 kFeatureIncompat = 0x60, kFeatureRoCompat = 0x64, kReservedGdtBlocks = 0xCE,
                 kJournalBackupType = 0xFD, kJournalBlocks = 0x10C, kBlocksCountHi = 0x150,
                 kRBlocksCountHi = 0x154, kOverheadClusters = 0x248;
constexpr uint16_t kExtMagic = 0xEF53;
constexpr uint32_t kCompatHasJournal = 0x4, kCompatResizeInode = 0x10, kCompatOrphanFile = 0x1000,
                   kIncompat64Bit = 0x80, kRoCompatQuota = 0x100;
constexpr uint8_t kJournalBackupBlocks = 1;  // s_jnl_blocks holds a copy of the journal inode

// Builds the value from the highest byte down, shifting the total left 8 bits each step, so the
// byte at `offset` ends lowest: bytes 53 EF at width 2 give 0xEF53.
uint64_t Le(std::string_view bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}
}  // namespace

std::optional<TExt4Superblock> ParseExt4Superblock(std::string_view b) {
    if (b.size() < kSuperblockSize || Le(b, kMagic, 2) != kExtMagic) return std::nullopt;
    const uint64_t logBlockSize = Le(b, kLogBlockSize, 4);
    // The block size is 1024 shifted by this exponent, so 6 gives 65536, and the check keeps that
    // shift within 32 bits.
    if (logBlockSize > 6) return std::nullopt;  // beyond 64 KiB blocks: no ext4 superblock
    const uint32_t compat = Le(b, kFeatureCompat, 4);
    const bool wide = Le(b, kFeatureIncompat, 4) & kIncompat64Bit;
    TExt4Superblock sb;
    sb.blockSize = 1024u << logBlockSize;
    // The high halves count only with the 64-bit feature; without it they are ignored even when
    // nonzero.
    sb.blocksCount = Le(b, kBlocksCountLo, 4) | (wide ? Le(b, kBlocksCountHi, 4) << 32 : 0);
    sb.reservedBlocksCount =
        Le(b, kRBlocksCountLo, 4) | (wide ? Le(b, kRBlocksCountHi, 4) << 32 : 0);
    sb.inodesCount = Le(b, kInodesCount, 4);
    // Revision 0 file systems have no inode size field: their inodes are 128 bytes.
    sb.inodeSize = static_cast<uint32_t>(Le(b, kInodeSize, 2));
    if (sb.inodeSize == 0) sb.inodeSize = 128;
    sb.reservedGdtBlocks = static_cast<uint32_t>(Le(b, kReservedGdtBlocks, 2));
    // The superblock keeps a copy of the journal inode's block map and length (i_size_high in
    // the 16th word, i_size in the 17th).
    if ((compat & kCompatHasJournal) &&
        static_cast<uint8_t>(b[kJournalBackupType]) == kJournalBackupBlocks)
        sb.journalBytes =
            Le(b, kJournalBlocks + 15 * 4, 4) << 32 | Le(b, kJournalBlocks + 16 * 4, 4);
    sb.overheadClusters = Le(b, kOverheadClusters, 4);
    sb.resizeInode = compat & kCompatResizeInode;
    sb.orphanFile = compat & kCompatOrphanFile;
    sb.quota = Le(b, kFeatureRoCompat, 4) & kRoCompatQuota;
    return sb;
}

std::optional<TExt4Superblock> ReadExt4Superblock(const std::string& device, std::string& reason) {
    const int fd = open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = "cannot open " + device + ": " + std::strerror(errno);
        return std::nullopt;
    }
    char bytes[kSuperblockSize];
    // pread reads at a fixed offset without moving the file position.
    const ssize_t got = pread(fd, bytes, sizeof bytes, kSuperblockOffset);
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    close(fd);
    // A short read, such as from a device under 2048 bytes, also fails; only a negative result
    // adds the system's error text.
    if (got != static_cast<ssize_t>(sizeof bytes)) {
        reason = "cannot read the superblock of " + device +
                 (got < 0 ? std::string(": ") + std::strerror(error) : std::string());
        return std::nullopt;
    }
    std::optional<TExt4Superblock> sb = ParseExt4Superblock({bytes, sizeof bytes});
    // Open and read succeeded, so a parse failure can only mean the bytes are no superblock.
    if (!sb) reason = device + " holds no ext2/3/4 superblock";
    return sb;
}

}  // namespace fscope
