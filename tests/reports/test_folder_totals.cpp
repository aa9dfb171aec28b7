// Subtree totals stored into folder nodes: sums, counts, reuse of stored totals, deep trees.
#include <gtest/gtest.h>

#include "reports/FolderTotals.h"
#include "reports/ReportFixture.h"

namespace fscope {
namespace {

using testing::TTree;

TEST(FolderTotals, SumsEveryLevelAndStoresThemInEachFolder) {
    TTree t;
    TFoldInfo* a = t.Folder(nullptr, "a");
    t.File(a, "1", 100);
    TFoldInfo* b = t.Folder(a, "b");
    t.File(b, "2", 5000);
    TFoldInfo* empty = t.Folder(b, "empty");
    t.File(nullptr, "top", 7);

    const TFolderTotals all = FolderTotals(t.report->FItems);
    EXPECT_EQ(all.size, 5107);
    EXPECT_EQ(all.alloc, 3 * 4096 + 4096);
    EXPECT_EQ(all.wasted, all.alloc - all.size);
    EXPECT_EQ(all.files, 3);
    EXPECT_EQ(all.folders, 3);

    EXPECT_TRUE(a->FTotalsDone());
    EXPECT_EQ(a->FSize, 5100);
    EXPECT_EQ(a->FileCount(), 2);
    EXPECT_EQ(a->FolderCount(), 2);
    EXPECT_EQ(b->FSize, 5000);
    EXPECT_EQ(b->FolderCount(), 1);
    EXPECT_TRUE(empty->FTotalsDone());
    EXPECT_EQ(empty->FSize, 0);
    EXPECT_EQ(empty->FileCount(), 0);
}

TEST(FolderTotals, StoredTotalsAreReusedNotWalkedAgain) {
    TTree t;
    TFoldInfo* a = t.Folder(nullptr, "a");
    TFoldInfo* b = t.Folder(a, "b");
    t.File(b, "f", 10);
    FolderTotals(b);
    EXPECT_EQ(b->FSize, 10);
    EXPECT_FALSE(a->FTotalsDone());
    // A stored total is taken as it stands (deletions keep it up to date by subtraction).
    b->FSize = 4;
    FolderTotals(a);
    EXPECT_EQ(a->FSize, 4);
    EXPECT_EQ(a->FolderCount(), 1);
    FolderTotals(a);  // done: nothing changes
    EXPECT_EQ(a->FSize, 4);
}

TEST(FolderTotals, FileWithSeveralNamesCountsOnceAndStoredTotalsFollowTheChoice) {
    TTree t;
    TFoldInfo* a = t.Folder(nullptr, "a");
    const TFoldInfo* x = t.File(a, "x", 5000);  // first in scan order
    TFoldInfo* b = t.Folder(a, "b");
    const TFoldInfo* y = t.File(b, "y", 5000);
    TFoldInfo* c = t.Folder(nullptr, "c");
    const TFoldInfo* z = t.File(c, "z", 5000);
    t.File(c, "plain", 10);
    for (const TFoldInfo* name : {x, y, z}) t.report->Links().Record(name, {1, 42});
    CountHardLinks(*t.report);
    EXPECT_EQ(FolderTotals(t.report->FItems).size, 5010);
    EXPECT_EQ(FolderTotals(t.report->FItems).files, 4);  // every name is still a file
    EXPECT_EQ(a->FSize, 5000);
    EXPECT_EQ(b->FSize, 0);
    EXPECT_EQ(c->FSize, 10);

    // Stored totals move with the choice, at every level above a changed name.
    ASSERT_TRUE(t.report->SetLinksOnce(false));
    EXPECT_EQ(a->FSize, 10000);
    EXPECT_EQ(b->FSize, 5000);
    EXPECT_EQ(c->AllocSize(), 12288);
    EXPECT_EQ(FolderTotals(t.report->FItems).size, 15010);
    ASSERT_TRUE(t.report->SetLinksOnce(true));
    EXPECT_EQ(FolderTotals(t.report->FItems).size, 5010);
    EXPECT_EQ(c->AllocSize(), 4096);
    EXPECT_FALSE(t.report->SetLinksOnce(true));  // nothing to change
}

TEST(FolderTotals, TreeTooDeepForRecursion) {
    TTree t;
    constexpr int kDepth = 200000;
    TFoldInfo* top = t.Folder(nullptr, "d");
    TFoldInfo* node = top;
    for (int i = 1; i < kDepth; ++i) node = t.Folder(node, "d");
    t.File(node, "deep", 3);
    FolderTotals(top);
    EXPECT_EQ(top->FSize, 3);
    EXPECT_EQ(top->FileCount(), 1);
    EXPECT_EQ(top->FolderCount(), kDepth - 1);
    EXPECT_EQ(node->FolderCount(), 0);
}

TEST(FolderTotals, FilesAndEmptyLists) {
    TTree t;
    TFoldInfo* f = t.File(nullptr, "file", 5);
    FolderTotals(f);  // not a folder: left alone
    EXPECT_EQ(f->FSize, 5);
    const TFolderTotals none = FolderTotals(TFoldList{});
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(none.files, 0);
    EXPECT_EQ(none.folders, 0);
}

}  // namespace
}  // namespace fscope
