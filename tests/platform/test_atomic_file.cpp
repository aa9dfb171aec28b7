// Saves through symbolic links: the kernel judges every link, and nothing but a regular file
// is ever replaced.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <vector>

#include "common/RunAsNobody.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::RunAsNobody;
using fscope::test::TempTree;
using testing::HasSubstr;

namespace {

struct stat LStat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The message of the EFileWriteError a save to `path` throws; "" when it succeeds.
std::string SaveError(const std::string& path) {
    try {
        WriteFileAtomically(path, "new content");
    } catch (const EFileWriteError& e) {
        return e.what();
    }
    return "";
}

bool ReadsSysctl(const char* path, char value) {
    std::ifstream in(path);
    char c = 0;
    return in >> c && c == value;
}

// A sticky folder writable by all (like /tmp) inside `tree`, which the unprivileged user can
// reach.
std::string SharedFolder(TempTree& tree) {
    EXPECT_EQ(::chmod(tree.Root().c_str(), 0711), 0);
    const std::string shared = tree.Folder("shared");
    EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    return shared;
}

bool LinkAsNobody(const std::string& target, const std::string& link) {
    return RunAsNobody([&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }) == 0;
}

}  // namespace

// The user's own links keep working: the link stays, the file it ends at receives the content
// and keeps its permissions; a link that ends nowhere yet makes that file.
TEST(AtomicFile, OwnLinksAreFollowedAndKept) {
    TempTree tree;
    const std::string kept = tree.File("dotfiles/kept.csv", 3);
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    tree.Link("chain.csv", "link.csv");
    tree.Link("link.csv", "dotfiles/kept.csv");
    tree.Link("future.csv", "dotfiles/future.csv");
    const std::string shared = SharedFolder(tree);
    const std::string ownInShared = shared + "own.csv";
    ASSERT_EQ(::symlink((tree.Root() + "dotfiles/shared.csv").c_str(), ownInShared.c_str()), 0);
    for (const char* link : {"chain.csv", "future.csv", "shared/own.csv"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(SaveError(tree.Path(link)), "");
        EXPECT_TRUE(S_ISLNK(LStat(tree.Path(link)).st_mode));
    }
    EXPECT_EQ(ReadWholeFile(kept), "new content");
    EXPECT_EQ(LStat(kept).st_mode & 07777, 0640u);
    EXPECT_EQ(ReadWholeFile(tree.Path("dotfiles/future.csv")), "new content");
    EXPECT_EQ(ReadWholeFile(tree.Path("dotfiles/shared.csv")), "new content");
}

// A link or a path that ends at something other than a regular file, and a loop of links, are
// refused with the reason; the node stays what it was and no temporary file is left.
TEST(AtomicFile, OnlyRegularFilesAreReplaced) {
    TempTree tree;
    const std::string nodes = tree.Folder("nodes");
    ASSERT_EQ(::mkfifo((nodes + "fifo").c_str(), 0600), 0);
    // A private device node like /dev/null: replacing it would be replacing /dev/null.
    ASSERT_EQ(::mknod((nodes + "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    tree.Folder("nodes/folder");
    tree.Link("to-fifo.mxf", "nodes/fifo");
    tree.Link("to-device.mxf", nodes + "null");
    tree.Link("to-folder.mxf", "nodes/folder");
    tree.Link("loop-a.mxf", "loop-b.mxf");
    tree.Link("loop-b.mxf", "loop-a.mxf");
    tree.Link("self.mxf", "self.mxf");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {tree.Path("to-fifo.mxf"), "leads to \"" + nodes + "fifo\", a FIFO (named pipe)"},
        {tree.Path("to-device.mxf"), "leads to \"" + nodes + "null\", a character device"},
        {tree.Path("to-folder.mxf"), "a folder, not a regular file"},
        {nodes + "fifo", "it is a FIFO (named pipe), not a regular file"},
        {nodes + "null", "it is a character device, not a regular file"},
        {tree.Path("loop-a.mxf"), "symbolic links form a loop"},
        {tree.Path("self.mxf"), "symbolic links form a loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_THAT(SaveError(c.path),
                    testing::AllOf(HasSubstr("\"" + c.path + "\""), HasSubstr(c.reason)));
    }
    EXPECT_TRUE(S_ISFIFO(LStat(nodes + "fifo").st_mode));
    EXPECT_TRUE(S_ISCHR(LStat(nodes + "null").st_mode));
    EXPECT_TRUE(S_ISDIR(LStat(nodes + "folder").st_mode));
    EXPECT_TRUE(S_ISLNK(LStat(tree.Path("loop-a.mxf")).st_mode));
    EXPECT_EQ(::rmdir((nodes + "folder").c_str()), 0);
    EXPECT_EQ(::unlink((nodes + "fifo").c_str()), 0);
    EXPECT_EQ(::unlink((nodes + "null").c_str()), 0);
    EXPECT_EQ(::rmdir(nodes.c_str()), 0) << "something was left in the folder";
}

// Another user's link planted in a shared sticky folder, pointing at a file of ours: the
// kernel refuses to follow it (fs.protected_symlinks), so the save is refused, naming the link,
// and the file it points at is untouched.
TEST(AtomicFile, PlantedLinkToAnExistingFileIsRefusedByTheKernel) {
    if (!ReadsSysctl("/proc/sys/fs/protected_symlinks", '1'))
        GTEST_SKIP() << "fs.protected_symlinks is off: the kernel follows such links";
    TempTree tree;
    const std::string secret = tree.File("private/secret", 6);
    const std::string link = SharedFolder(tree) + "snap.mxf";
    ASSERT_TRUE(LinkAsNobody(secret, link));
    EXPECT_THAT(SaveError(link),
                HasSubstr("the symbolic link \"" + link + "\" belongs to another user"));
    EXPECT_EQ(ReadWholeFile(secret), "xxxxxx");
}

// Such a link that ends nowhere yet would make a file wherever its owner chose: it is refused
// whatever the system setting, and nothing is made.
TEST(AtomicFile, PlantedDanglingLinkIsRefused) {
    TempTree tree;
    tree.Folder("private");
    const std::string wanted = tree.Path("private/made-by-link");
    const std::string link = SharedFolder(tree) + "report.csv";
    ASSERT_TRUE(LinkAsNobody(wanted, link));
    EXPECT_THAT(SaveError(link),
                HasSubstr("the symbolic link \"" + link + "\" belongs to another user"));
    EXPECT_FALSE(Exists(wanted));
    EXPECT_TRUE(S_ISLNK(LStat(link).st_mode));
}

// The temporary file lies beside the file it replaces and is named after it with this
// program's mark, so a cleaner can tell what a killed save left behind.
TEST(AtomicFile, TemporaryFileIsNamedAfterTheFileItReplaces) {
    TempTree tree;
    tree.Link("link.mxf", "sub/2024-05-06.mxf");
    tree.Folder("sub");
    TAtomicFile file(tree.Path("link.mxf"));
    EXPECT_THAT(
        file.TempPath(),
        testing::MatchesRegex(tree.Path("sub/\\.2024-05-06\\.mxf\\.fscope-[a-z0-9]{10}\\.tmp")));
    EXPECT_TRUE(Exists(file.TempPath()));
}
