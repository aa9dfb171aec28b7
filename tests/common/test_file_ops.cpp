// The rename that never replaces an entry, with renameat2's flag and with the fallback for file
// systems without it, and creating a folder.
#include <gtest/gtest.h>

#include <functional>

#include "common/FileOps.h"
#include "common/FsChecks.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::Exists;
using fscope::test::TempTree;

namespace {

using TRename = std::function<bool(const std::string&, const std::string&, std::string&)>;

// Each test runs once for every rename in the list below, so both must pass the same checks.
class NoReplaceRename : public ::testing::TestWithParam<TRename> {};

INSTANTIATE_TEST_SUITE_P(BothWays, NoReplaceRename,
                         ::testing::Values(TRename(RenameNoReplace),
                                           TRename(RenameNoReplaceFallback)));

TEST_P(NoReplaceRename, RefusesEveryExistingTargetAndKeepsBoth) {
    TempTree tree;
    // File writes the given count of 'x' bytes, which is read back below as "xxx" and "xxxxx".
    const std::string file = tree.File("a.txt", 3);
    tree.File("b.txt", 5);
    tree.Folder("folder");
    tree.Folder("empty");  // a plain rename would replace an empty folder silently
    tree.Link("link", "nowhere");
    const TRename rename = GetParam();
    std::string error;
    // The error is cleared before each file attempt, so the "exists already" check reads only that
    // call's message.
    for (const char* taken : {"b.txt", "empty", "link"}) {
        error.clear();
        EXPECT_FALSE(rename(file, tree.Path(taken), error)) << taken;
        EXPECT_NE(error.find("exists already"), std::string::npos) << error;
        EXPECT_FALSE(rename(tree.Path("folder"), tree.Path(taken), error)) << taken;
    }
    // The refused renames left their targets as they were: b.txt still holds its 5 bytes.
    EXPECT_EQ(ReadWholeFile(tree.Path("b.txt")), "xxxxx");
    EXPECT_TRUE(Exists(tree.Path("empty")));

    ASSERT_TRUE(rename(file, tree.Path("c.txt"), error)) << error;
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(ReadWholeFile(tree.Path("c.txt")), "xxx");
    ASSERT_TRUE(rename(tree.Path("folder"), tree.Path("renamed"), error)) << error;
    EXPECT_TRUE(Exists(tree.Path("renamed")));
    // A missing source fails too and fills in the error.
    EXPECT_FALSE(rename(tree.Path("gone"), tree.Path("x"), error));
    EXPECT_FALSE(error.empty());
}

TEST(CreateFolder, RefusesAnExistingName) {
    TempTree tree;
    tree.File("taken", 1);
    std::string error;
    EXPECT_TRUE(CreateFolder(tree.Path("new"), error)) << error;
    // The second call finds the folder made by the first.
    EXPECT_FALSE(CreateFolder(tree.Path("new"), error));
    EXPECT_FALSE(CreateFolder(tree.Path("taken"), error));
    EXPECT_NE(error.find("exists already"), std::string::npos) << error;
}

}  // namespace
