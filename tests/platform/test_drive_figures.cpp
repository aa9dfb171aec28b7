// Drive figures as df gives them, one row per file system, and the ext4 superblock figures as
// dumpe2fs reads them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/Ext4Superblock.h"
#include "platform/Volume.h"
#include "support/Ext4Image.h"

using namespace fscope;
using namespace fscope::test;

namespace {
struct TDfFigures {
    uint64_t size = 0, used = 0, avail = 0;
    bool operator==(const TDfFigures&) const = default;
};

TDfFigures Df(const std::string& path) {
    std::istringstream in(CommandOutput("df -B1 --output=size,used,avail '" + path + "'"));
    std::string heading;
    std::getline(in, heading);
    TDfFigures figures;
    in >> figures.size >> figures.used >> figures.avail;
    return figures;
}

// Our figures beside df's, taken between two df readings that agree (the file system may be
// written meanwhile by others).
void ExpectDfFigures(const std::string& path) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const TDfFigures before = Df(path);
        const TVolumeInfo volume = QueryVolume(path);
        if (Df(path) != before) continue;
        ASSERT_TRUE(volume.ok);
        EXPECT_EQ(volume.totalBytes, before.size);
        EXPECT_EQ(volume.usedBytes, before.used);
        EXPECT_EQ(volume.freeBytes, before.avail);
        EXPECT_EQ(volume.reservedBytes, before.size - before.used - before.avail);
        return;
    }
    GTEST_SKIP() << path << " kept changing while df was read";
}

uint64_t DumpFigure(const std::string& dump, const std::string& name) {
    const size_t at = dump.find("\n" + name + ":");
    if (at == std::string::npos) return 0;
    const size_t start = at + name.size() + 2;
    std::istringstream in(dump.substr(start, dump.find('\n', start) - start));
    uint64_t value = 0;
    std::string unit;
    in >> value >> unit;  // "4096k", "16M": the unit follows the number
    return unit == "k" ? value << 10 : unit == "M" ? value << 20 : value;
}
}  // namespace

TEST(DriveFigures, RootFileSystemAsDfShowsIt) { ExpectDfFigures("/"); }

TEST(DriveFigures, Ext4ImageWithReservedBlocksAsDfShowsIt) {
    Ext4Image image;
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
    std::ofstream(image.Path("file")) << std::string(300000, 'x');
    sync();
    ExpectDfFigures(image.MountPoint());
    // mkfs -m 5 keeps 5 % of the blocks for root (ext4 may keep a few more of its own).
    const TVolumeInfo volume = QueryVolume(image.MountPoint());
    const std::string dump = CommandOutput("dumpe2fs -h '" + image.Device() + "' 2>/dev/null");
    const uint64_t reserved = DumpFigure(dump, "Reserved block count") * 4096;
    EXPECT_GT(reserved, 0u);
    EXPECT_GE(volume.reservedBytes, reserved);
    EXPECT_NEAR(static_cast<double>(reserved),
                0.05 * static_cast<double>(DumpFigure(dump, "Block count") * 4096), 4096);
}

TEST(DriveFigures, Ext4SuperblockAsDumpe2fsReadsIt) {
    Ext4Image image(64, "-b 1024 -m 5 -N 5000");
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
    std::string reason;
    const auto sb = ReadExt4Superblock(image.Device(), reason);
    ASSERT_TRUE(sb) << reason;
    const std::string dump = CommandOutput("dumpe2fs -h '" + image.Device() + "' 2>/dev/null");
    EXPECT_EQ(sb->blockSize, 1024u);
    EXPECT_EQ(sb->blocksCount, DumpFigure(dump, "Block count"));
    EXPECT_EQ(sb->reservedBlocksCount, DumpFigure(dump, "Reserved block count"));
    EXPECT_EQ(sb->inodesCount, DumpFigure(dump, "Inode count"));
    EXPECT_EQ(sb->inodeSize, DumpFigure(dump, "Inode size"));
    EXPECT_EQ(sb->reservedGdtBlocks, DumpFigure(dump, "Reserved GDT blocks"));
    EXPECT_EQ(sb->overheadClusters, DumpFigure(dump, "Overhead clusters"));
    EXPECT_EQ(sb->journalBytes, DumpFigure(dump, "Total journal size"));
    EXPECT_TRUE(sb->resizeInode);

    // Not an ext file system: refused with a reason, as is a device that cannot be read.
    EXPECT_FALSE(ParseExt4Superblock(std::string(1024, '\0')));
    EXPECT_FALSE(ParseExt4Superblock("short"));
    EXPECT_FALSE(ReadExt4Superblock("/nonexistent-fscope", reason));
    EXPECT_NE(reason.find("/nonexistent-fscope"), std::string::npos);
}

TEST(DriveFigures, OneRowPerFileSystemWithItsOtherMountPoints) {
    TempTree tree;
    // A disk mounted three more times by bind mounts (once showing only a folder of it), a
    // second disk whose first mount point something else covers later, a network mount, and a
    // third disk whose folder is mounted before the whole of it.
    std::ofstream(tree.Path("mountinfo")) << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                             "30 22 8:17 / /data rw - xfs /dev/sdb1 rw\n"
                                             "31 22 8:1 / /srv/again rw - ext4 /dev/sda1 rw\n"
                                             "32 22 8:1 /home /home-view rw - ext4 /dev/sda1 rw\n"
                                             "33 30 0:41 / /data rw - nfs4 nas:/x rw\n"
                                             "34 22 8:17 / /backup rw - xfs /dev/sdb1 rw\n"
                                             "35 22 8:1 / /var/again rw - ext4 /dev/sda1 rw\n"
                                             "36 22 8:49 /sub /early rw - ext4 /dev/sdd1 rw\n"
                                             "37 22 8:49 / /late rw - ext4 /dev/sdd1 rw\n";
    const std::vector<TFileSystemMounts> systems =
        LocalFileSystems(ReadMountTable(tree.Root() + "mountinfo"));
    ASSERT_EQ(systems.size(), 3u);
    EXPECT_EQ(systems[0].mount.mountPoint, "/");
    EXPECT_EQ(systems[0].otherMountPoints,
              (std::vector<std::string>{"/srv/again", "/home-view", "/var/again"}));
    EXPECT_EQ(systems[1].mount.mountPoint, "/backup");  // /data is covered by the network mount
    EXPECT_TRUE(systems[1].otherMountPoints.empty());
    EXPECT_EQ(systems[2].mount.mountPoint, "/late");
    EXPECT_EQ(systems[2].mount.root, "/");
    EXPECT_EQ(systems[2].otherMountPoints, (std::vector<std::string>{"/early"}));
}
