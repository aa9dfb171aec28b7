// Two recorded snapshots compared at folder level: which folders the change tree keeps, where
// it hangs them, and what it counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/StoredChanges.h"

using namespace fscope;

namespace {

TFolderFigures Size(int64_t size) { return {size, size, 1, 0}; }

// Each kept folder as "path then->now presence", depth-first.
std::vector<std::string> Lines(const TChangeTree& tree) {
    std::vector<std::string> lines;
    for (uint32_t n = 0; n < tree.Folders().size(); ++n) {
        const TFolderChange& f = tree.Folders()[n];
        const char* presence = f.presence == TFolderPresence::Both        ? ""
                               : f.presence == TFolderPresence::OnlyNewer ? " new"
                                                                          : " removed";
        lines.push_back(tree.FolderPath(n) + " " + std::to_string(int64_t(f.then.size)) + "->" +
                        std::to_string(int64_t(f.now.size)) + presence);
    }
    return lines;
}

TEST(StoredChanges, KeepsTheChangedFoldersAndEveryFolderAboveThem) {
    const auto both = [](const char* path, int64_t then, int64_t now) {
        return TFolderInBoth{path, Size(then), Size(now)};
    };
    const std::vector<TFolderInBoth> folders = {
        both("/r/a/b/", 5, 9),             // changed: a/ kept above it though a/ did not change
        both("/r/a/", 20, 20),             // (b grew as much as c shrank)
        both("/r/a/c/", 8, 4),             // changed
        both("/r/z/", 7, 7),               // unchanged: left out
        {"/r/n/", std::nullopt, Size(3)},  // new
        {"/r/n/m/", std::nullopt, Size(1)},
        {"/r/gone/", Size(2), std::nullopt},  // removed
        both("/r/", 50, 51),
        both("/other/", 1, 2),  // outside the folder: ignored
    };
    const TChangeTree tree = ChangeTreeOf("/r/", folders);
    EXPECT_TRUE(tree.FolderLevel());
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"/r/ 50->51", "/r/a/ 20->20", "/r/a/b/ 5->9",
                                                     "/r/a/c/ 8->4", "/r/gone/ 2->0 removed",
                                                     "/r/n/ 0->3 new", "/r/n/m/ 0->1 new"}));
    EXPECT_EQ(tree.Root().changes.newFolders, 2);
    EXPECT_EQ(tree.Root().changes.removedFolders, 1);
    EXPECT_EQ(tree.Folders()[5].changes.newFolders, 1);  // n/ holds the new m/
    EXPECT_EQ(tree.FolderName(2), "b");
    // Parents link their children in path order.
    EXPECT_EQ(tree.Folders()[1].firstChild, 2u);
    EXPECT_EQ(tree.Folders()[2].nextSibling, 3u);
    EXPECT_TRUE(tree.Files().empty());
}

TEST(StoredChanges, AFolderAboveTheRecordedRootsHoldsThemUnderTheirPathsBelowIt) {
    // /home/ was never recorded; the snapshots are of /home/me/.
    const std::vector<TFolderInBoth> folders = {{"/home/me/", Size(10), Size(15)},
                                                {"/home/me/d/", Size(4), Size(9)}};
    const TChangeTree tree = ChangeTreeOf("/home/", folders);
    EXPECT_EQ(Lines(tree),
              (std::vector<std::string>{"/home/ 0->0", "/home/me/ 10->15", "/home/me/d/ 4->9"}));
    EXPECT_EQ(ChangeTreeOf("/", folders).FolderName(1), "home/me");
    // Nothing changed: the folder alone.
    EXPECT_EQ(Lines(ChangeTreeOf("/home/me/", {{"/home/me/", Size(3), Size(3)}})),
              std::vector<std::string>{"/home/me/ 3->3"});
}

}  // namespace
