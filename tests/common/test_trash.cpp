/*
 * Tests moving files and folders into a trash made of files/ and info/ folders with .trashinfo
 * records, picking the trash (XDG_DATA_HOME, the home trash, or a .Trash-uid folder at the top of
 * another file system), and emptying it. TrashTest points HOME at a fresh folder, unsets
 * XDG_DATA_HOME and runs each test from an empty working folder. TearDown checks that this folder
 * stays empty, which catches anything written to a relative path. MoveToTrash reports failures
 * through its error string, and EmptyTrash returns a count of removed entries and a list of
 * errors.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/FsChecks.h"
#include "common/Trash.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::Exists;
using fscope::test::TempTree;

namespace {

// A name counts unless it starts with a dot followed by nothing or by another dot, which skips "."
// and "..". A folder that cannot be opened gives zero.
size_t EntryCount(const std::string& folder) {
    size_t n = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) n += e->d_name[0] != '.' || e->d_name[1] > '.';
        ::closedir(dir);
    }
    return n;
}

// A fresh home without ~/.local/share, run from an empty working folder.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree's folder paths end in a slash, which is why trash paths below are joined as
        // home + ".local/...".
        home = tree.Folder("home");
        cwd = tree.Folder("cwd");
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) oldXdg = xdg;
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        char buffer[4096];
        // If the working folder cannot be read, "/" is restored afterwards.
        oldCwd = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        ASSERT_EQ(::chdir(cwd.c_str()), 0);
    }
    void TearDown() override {
        // Checked before changing back, while cwd is still the test's folder.
        EXPECT_EQ(EntryCount(cwd), 0u) << "something was put in the working folder";
        EXPECT_EQ(::chdir(oldCwd.c_str()), 0);
        ::setenv("HOME", oldHome.c_str(), 1);
        if (oldXdg) ::setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
    }
    TempTree tree;
    std::string home, cwd, oldHome, oldCwd;
    std::optional<std::string> oldXdg;
};

}  // namespace

TEST_F(TrashTest, MovesIntoTheHomeTrashWithItsRecord) {
    // The file holds 10 bytes, and the name has a space and a percent sign to test the record's
    // encoding.
    const std::string file = tree.File("data/some file%.txt", 10);
    std::string error;
    ASSERT_TRUE(MoveToTrash(file, error)) << error;
    const std::string trash = home + ".local/share/Trash";
    EXPECT_EQ(HomeTrashFolder(), trash);
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(trash + "/files/some file%.txt"));
    const std::string info = ReadWholeFile(trash + "/info/some file%.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // The record's Path is the full original path, with the space written as %20 and the percent
    // sign as %25.
    EXPECT_NE(info.find("Path=" + tree.Root() + "data/some%20file%25.txt\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;

    // The same name again gets a free one; folders go whole.
    const std::string again = tree.File("other/some file%.txt");
    ASSERT_TRUE(MoveToTrash(again, error)) << error;
    // A second file with the same name gets ".2" added, both in files/ and in its record's name.
    EXPECT_TRUE(Exists(trash + "/files/some file%.txt.2"));
    EXPECT_TRUE(Exists(trash + "/info/some file%.txt.2.trashinfo"));
    tree.File("folder/inner/x");
    // A folder is moved as a whole, with its contents inside.
    ASSERT_TRUE(MoveToTrash(tree.Path("folder"), error)) << error;
    EXPECT_TRUE(Exists(trash + "/files/folder/inner/x"));
}

TEST_F(TrashTest, DataHomeFromTheEnvironmentAndFailures) {
    const std::string data = tree.Path("xdg-data");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string file = tree.File("f");
    std::string error;
    ASSERT_TRUE(MoveToTrash(file, error)) << error;
    EXPECT_TRUE(Exists(data + "/Trash/files/f"));
    EXPECT_FALSE(Exists(home + ".local"));

    EXPECT_FALSE(MoveToTrash(tree.Path("missing"), error));
    // The error text names the path that failed.
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // Relative paths are refused.
    EXPECT_FALSE(MoveToTrash("relative/path", error));

    // "blocked" is a plain file, so blocked/data cannot be created, and the move must fail before
    // touching the file.
    tree.File("blocked");  // the trash cannot be made: nothing moves
    ::setenv("XDG_DATA_HOME", tree.Path("blocked/data").c_str(), 1);
    const std::string kept = tree.File("kept");
    EXPECT_FALSE(MoveToTrash(kept, error));
    EXPECT_TRUE(Exists(kept));
}

TEST_F(TrashTest, AnotherFileSystemUsesItsOwnTopTrash) {
    // Runs only when a second file system sits beside the tree's root, and it uses /dev/shm for
    // it.
    if (!test::SecondFileSystemBeside(tree.Root())) GTEST_SKIP() << "no second file system";
    const std::string topTrash = "/dev/shm/.Trash-" + std::to_string(::getuid());
    // Remembered so the cleanup removes the top trash only if this test created it.
    const bool hadTrash = Exists(topTrash);
    char folder[] = "/dev/shm/fscope-trash-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string file = std::string(folder) + "/far";
    WriteFileAtomically(file, "x");
    std::string error;
    // Drops the nine characters of "/dev/shm/": in that trash the record's Path is relative to the
    // top of its file system.
    const std::string base = std::string(folder).substr(9);
    ASSERT_TRUE(MoveToTrash(file, error)) << error;
    EXPECT_TRUE(Exists(topTrash + "/files/far"));
    EXPECT_NE(ReadWholeFile(topTrash + "/info/far.trashinfo").find("Path=" + base + "/far\n"),
              std::string::npos);
    EXPECT_FALSE(Exists(home + ".local/share/Trash/files/far"));
    ::unlink((topTrash + "/files/far").c_str());
    ::unlink((topTrash + "/info/far.trashinfo").c_str());
    if (!hadTrash) test::RemoveTree(topTrash);
    ::rmdir(folder);
}

// The trashed folder holds links to a folder and a file outside the trash; emptying must delete
// the links, not what they point at.
TEST_F(TrashTest, EmptyingTheTrashNeverFollowsLinks) {
    // Outside the trash: a folder and a file that links in the trash point at.
    const std::string keep = tree.File("keep/inside.txt", 4);
    const std::string folder = tree.Folder("gone/deep/deeper");
    tree.File("gone/deep/deeper/f", 1);
    tree.Link("gone/to-keep", tree.Path("keep"));
    tree.Link("gone/to-file", keep);
    std::string error;
    ASSERT_TRUE(MoveToTrash(tree.Path("gone"), error)) << error;
    ASSERT_TRUE(MoveToTrash(tree.File("loose.txt", 2), error)) << error;
    const std::string trash = HomeTrashFolder();
    // The home trash comes first among the user's trash folders.
    EXPECT_EQ(UserTrashFolders().front(), trash);

    const TEmptyTrashResult result = EmptyTrash();
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_GE(result.removed, 8);
    EXPECT_EQ(EntryCount(trash + "/files"), 0u);
    EXPECT_EQ(EntryCount(trash + "/info"), 0u);
    // The outside file still has its 4 bytes, so no link was followed.
    EXPECT_EQ(ReadWholeFile(keep), "xxxx");
    // files/ is emptied but not removed.
    EXPECT_TRUE(Exists(trash + "/files"));

    // A trash whose files/ is itself a link is left alone, with the reason.
    test::RemoveTree(trash + "/files");
    // files/ is replaced by a link to an outside folder; emptying must refuse, report an error and
    // leave that folder's file untouched.
    ASSERT_EQ(::symlink(tree.Path("keep").c_str(), (trash + "/files").c_str()), 0);
    EXPECT_FALSE(EmptyTrash().errors.empty());
    EXPECT_EQ(ReadWholeFile(keep), "xxxx");
}

// Names too long for the trash's records (name + ".trashinfo" past 255 bytes) are shortened
// inside the trash, extension kept and characters whole; the record keeps the original path.
TEST_F(TrashTest, LongNamesAreShortenedInsideTheTrash) {
    // Three name shapes: a 250-byte name with .txt, the longest name with no extension, and a name
    // of 3-byte characters with .pdf.
    const std::string trash = home + ".local/share/Trash";
    std::string euros = "cc", eurosInRecord = "cc";  // 3-byte characters up to the name limit
    // The loop stops at 2 + 83 × 3 = 251 bytes, so with ".pdf" the name is exactly 255 bytes.
    while (euros.size() + 3 + 4 <= 255) {
        euros += "\xE2\x82\xAC";  // "€"
        eurosInRecord += "%E2%82%AC";
    }
    const std::string names[] = {std::string(246, 'a') + ".txt",  // 250 bytes
                                 std::string(255, 'b'),           // the longest, no extension
                                 euros + ".pdf"};
    // Each name is moved twice, so the second copy has to be shortened with a number in it as
    // well.
    for (const std::string& name : names)
        for (int copy = 0; copy < 2; ++copy) {  // the second needs a numbered name
            const std::string file = tree.File("long/" + name, 3);
            std::string error;
            ASSERT_TRUE(MoveToTrash(file, error)) << error;
            EXPECT_FALSE(Exists(file));
        }
    size_t records = 0;
    DIR* dir = ::opendir((trash + "/info").c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        ++records;
        // Drops the 10 characters of ".trashinfo" to get the name used under files/.
        const std::string inTrash = entry.substr(0, entry.size() - 10);  // ".trashinfo"
        EXPECT_TRUE(Exists(trash + "/files/" + inTrash)) << inTrash;
        const std::string info = ReadWholeFile(trash + "/info/" + entry);
        const std::string original =
            inTrash[0] == 'c' ? eurosInRecord + ".pdf" : names[inTrash[0] == 'a' ? 0 : 1];
        EXPECT_NE(info.find("Path=" + tree.Root() + "long/" + original + "\n"), std::string::npos)
            << info;
        if (inTrash[0] == 'a') {
            EXPECT_TRUE(inTrash.ends_with(".txt")) << inTrash;
        }
        if (inTrash[0] == 'c') {  // cut between whole characters, before the extension
            // The cut falls between whole characters, and a copy number goes before the kept
            // extension.
            EXPECT_TRUE(inTrash.ends_with("\xE2\x82\xAC.pdf") ||
                        inTrash.ends_with("\xE2\x82\xAC.2.pdf"))
                << inTrash;
        }
    }
    ::closedir(dir);
    // Three names moved twice each give six records.
    EXPECT_EQ(records, 6u);
}
