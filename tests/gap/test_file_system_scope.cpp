// Where a scanned folder stands among the mounts, from mount tables written for the test.

#include <gtest/gtest.h>

#include <fstream>

#include "gap/FileSystemScope.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {
// A root disk with a data disk on /data; inside /data: a tmpfs on /data/cache that a second
// tmpfs later covers, a disk on /data/a/b that a later mount on /data/a hides, a bind mount of
// the root disk's /home on /data/view, and proc mounted inside the covered tmpfs.
std::vector<TMountEntry> Table() {
    TempTree tree;
    std::ofstream(tree.Path("mountinfo")) << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                             "30 22 8:17 / /data rw - ext4 /dev/sdb1 rw\n"
                                             "31 30 0:50 / /data/cache rw - tmpfs tmpfs rw\n"
                                             "32 31 0:51 / /data/cache rw - tmpfs tmpfs rw\n"
                                             "33 30 8:33 / /data/a/b rw - xfs /dev/sdc1 rw\n"
                                             "34 30 0:52 / /data/a rw - tmpfs tmpfs rw\n"
                                             "35 30 8:1 /home /data/view rw - ext4 /dev/sda1 rw\n"
                                             "36 32 0:5 / /data/cache/proc rw - proc proc rw\n";
    return ReadMountTable(tree.Root() + "mountinfo");
}
}  // namespace

TEST(FileSystemScope, MountsInsideAreTheOutermostSeen) {
    const TFileSystemScope scope = FindFileSystemScope("/data", Table());
    ASSERT_TRUE(scope.wholeFileSystem) << scope.reason;
    EXPECT_EQ(scope.mount.source, "/dev/sdb1");
    std::vector<std::pair<std::string, int>> inner;
    for (const TMountEntry& mount : scope.inner) inner.emplace_back(mount.mountPoint, mount.id);
    // The covering tmpfs (32) stands for /data/cache; /data/a/b lies under /data/a; proc is
    // inside another file system.
    EXPECT_EQ(inner, (std::vector<std::pair<std::string, int>>{
                         {"/data/cache", 32}, {"/data/a", 34}, {"/data/view", 35}}));
}

TEST(FileSystemScope, FolderThatIsNoWholeMountNamesTheOneToScan) {
    const std::vector<TMountEntry> table = Table();
    const struct {
        const char* folder;
        const char* mountToScan;
        const char* saying;
    } cases[] = {
        {"/data/sub", "/data", "not where its file system is mounted"},
        {"/data/view", "/", "shows only the folder \"/home\" of /dev/sda1"},
        {"/data/view/me", "/", "not where its file system is mounted"},
    };
    for (const auto& c : cases) {
        const TFileSystemScope scope = FindFileSystemScope(c.folder, table);
        EXPECT_FALSE(scope.wholeFileSystem) << c.folder;
        EXPECT_EQ(scope.mountToScan, c.mountToScan) << c.folder;
        EXPECT_NE(scope.reason.find(c.saying), std::string::npos) << scope.reason;
        EXPECT_NE(scope.reason.find(std::string("scan \"") + c.mountToScan + "\""),
                  std::string::npos)
            << scope.reason;
    }
}
