// Which folders scans, custom scans and updates enter: mount points of other file systems only
// while the scan does not stay on one, and never a folder that is one of its own ancestors.

#include <gtest/gtest.h>

#include <set>

#include "FakeEntrySource.h"
#include "engine/Folioscope.h"
#include "support/ScopedMount.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::FakeEntrySource;
using fscope::test::FakeNode;
using fscope::test::ScopedMount;
using fscope::test::TempTree;

namespace {

using Set = std::set<std::string>;

const TFoldInfo* At(const TFoldList& top, std::initializer_list<std::string_view> path) {
    const TFoldList* list = &top;
    const TFoldInfo* node = nullptr;
    for (std::string_view name : path) {
        node = nullptr;
        for (const TFoldInfo* n : *list)
            if (n->FName == name) node = n;
        if (!node) return nullptr;
        if (node->IsFolder()) list = node->FItems;
    }
    return node;
}

Set Names(const TFoldInfo* folder) {
    Set names;
    if (folder)
        for (const TFoldInfo* n : *folder->FItems) names.insert(n->FName.str());
    return names;
}

// root (device 1): a/ with a file and again/ (a itself, as a bind mount shows it), mnt/ (another
// device) with a file, top/ (the root itself).
struct FakeTree {
    FakeEntrySource src;
    FakeNode* mnt;
    FakeNode* again;
    FakeTree() {
        src.root.device = 1;
        src.root.inode = 10;
        FakeNode* a = src.root.AddFolder("a");
        a->device = 1;
        a->inode = 11;
        a->AddFile("f.txt", 1);
        again = a->AddFolder("again");
        again->device = 1;
        again->inode = 11;
        again->AddFile("f.txt", 1);
        mnt = src.root.AddFolder("mnt");
        mnt->device = 2;
        mnt->inode = 10;  // the same inode on another device is another folder
        mnt->AddFile("g.txt", 1);
        FakeNode* top = src.root.AddFolder("top");
        top->device = 1;
        top->inode = 10;
        top->AddFile("h.txt", 1);
    }
};

}  // namespace

TEST(FolderBounds, ScansSkipLoopsAlwaysAndOtherFileSystemsWhenAsked) {
    for (const bool oneFileSystem : {false, true}) {
        for (const bool custom : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "one file system " << oneFileSystem << ", custom " << custom);
            FakeTree t;
            TScanSettings s;
            s.OneFileSystem = oneFileSystem;
            TFolioscope r(s);
            r.SetEntrySource(&t.src);
            if (custom) {
                r.Criteria = "*.txt";
                r.CustomScan(t.src.rootPath);
            } else {
                r.Scan(t.src.rootPath);
            }
            // Folders left out are still recorded, without contents.
            EXPECT_EQ(Names(At(r.FItems, {"a"})), (Set{"again", "f.txt"}));
            EXPECT_TRUE(Names(At(r.FItems, {"a", "again"})).empty());
            EXPECT_TRUE(Names(At(r.FItems, {"top"})).empty());
            ASSERT_NE(At(r.FItems, {"mnt"}), nullptr);
            EXPECT_EQ(Names(At(r.FItems, {"mnt"})), oneFileSystem ? Set{} : Set{"g.txt"});
            EXPECT_EQ(r.FFileCount, oneFileSystem ? 1 : 2);
        }
    }
}

TEST(FolderBounds, UpdatesFollowTheSameBounds) {
    for (const bool oneFileSystem : {false, true}) {
        SCOPED_TRACE(oneFileSystem);
        FakeTree t;
        TScanSettings s;
        s.OneFileSystem = oneFileSystem;
        TFolioscope r(s);
        r.SetEntrySource(&t.src);
        r.Scan(t.src.rootPath);
        t.mnt->AddFile("new.txt", 1);
        t.again->AddFile("new.txt", 1);
        r.UpdateReport();
        EXPECT_TRUE(Names(At(r.FItems, {"a", "again"})).empty());
        EXPECT_EQ(Names(At(r.FItems, {"mnt"})), oneFileSystem ? Set{} : (Set{"g.txt", "new.txt"}));
    }
    // A folder that became a mount point since the scan loses what was recorded inside, as a
    // new scan would give it; a single folder's refresh adds nothing into it either.
    FakeTree t;
    t.mnt->device = 1;
    t.mnt->inode = 12;
    TScanSettings s;
    s.OneFileSystem = true;
    TFolioscope r(s);
    r.SetEntrySource(&t.src);
    r.Scan(t.src.rootPath);
    ASSERT_EQ(Names(At(r.FItems, {"mnt"})), Set{"g.txt"});
    t.mnt->device = 2;
    r.UpdateReport();
    EXPECT_TRUE(Names(At(r.FItems, {"mnt"})).empty());
    ASSERT_NE(r.FindExt(".txt"), nullptr);
    EXPECT_EQ(r.FindExt(".txt")->FCount, 1);  // the type totals leave its file out
    TFoldInfo* a = const_cast<TFoldInfo*>(At(r.FItems, {"a"}));
    r.RefreshFolder(*a->FItems, t.src.rootPath + "a/", a);
    EXPECT_TRUE(Names(At(r.FItems, {"a", "again"})).empty());
}

// The same on the disk, with a tmpfs and a bind mount of the scanned folder made for the test.
TEST(FolderBounds, RealMountsAndBindMountsOfAnAncestor) {
    TempTree t;
    t.File("keep/a.txt", 5);
    t.Folder("keep/loop");
    t.Folder("mnt");
    std::string why;
    auto tmpfs = ScopedMount::Tmpfs(t.Path("mnt"), why);
    if (!tmpfs) GTEST_SKIP() << why;
    auto bind = ScopedMount::Bind(t.Root(), t.Path("keep/loop"), why);
    if (!bind) GTEST_SKIP() << why;
    t.File("mnt/inside.txt", 7);

    for (const bool oneFileSystem : {false, true}) {
        SCOPED_TRACE(oneFileSystem);
        TScanSettings s;
        s.OneFileSystem = oneFileSystem;
        TFolioscope r(s);
        r.Scan(t.Root());
        EXPECT_EQ(Names(At(r.FItems, {"keep"})), (Set{"a.txt", "loop"}));
        EXPECT_TRUE(Names(At(r.FItems, {"keep", "loop"})).empty());
        EXPECT_EQ(Names(At(r.FItems, {"mnt"})), oneFileSystem ? Set{} : Set{"inside.txt"});

        t.File("mnt/later.txt", 1);
        r.UpdateReport();
        EXPECT_TRUE(Names(At(r.FItems, {"keep", "loop"})).empty());
        EXPECT_EQ(Names(At(r.FItems, {"mnt"})),
                  oneFileSystem ? Set{} : (Set{"inside.txt", "later.txt"}));
        unlink(t.Path("mnt/later.txt").c_str());
    }
}
