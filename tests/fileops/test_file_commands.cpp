// The file commands against the disk: after each one the snapshot (folder totals up to the
// report root, type totals, lists) is what a rescan gives, and an entry changes only when its
// disk operation happened. Each case runs with folder totals computed before the command (as the
// tree panel leaves them) and without (as a scan leaves them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "RescanCheck.h"
#include "common/FsChecks.h"
#include "engine/SnapshotEdits.h"
#include "fileops/FileCommands.h"
#include "reports/FolderTotals.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::Exists;
using fscope::test::ExpectMatchesRescan;
using fscope::test::TempTree;

namespace {

// The parameter is true when folder totals are computed before each command and false when the
// tree is left as a scan leaves it.
class FileCommands : public ::testing::TestWithParam<bool> {
protected:
    // Under r: a holds 1.txt (1000 bytes), 2.txt (3000), b/3.dat (5000), b/c/4.TXT (10) and
    // b/empty. r also holds top.txt (7), d/x.bin (20) and d/.hidden (5). The folder out lies
    // outside the report and serves as a move target.
    void SetUp() override {
        tree.File("r/a/1.txt", 1000);
        tree.File("r/a/2.txt", 3000);
        tree.File("r/a/b/3.dat", 5000);
        tree.File("r/a/b/c/4.TXT", 10);
        tree.Folder("r/a/b/empty");
        tree.File("r/top.txt", 7);
        tree.File("r/d/x.bin", 20);
        tree.File("r/d/.hidden", 5);
        tree.Folder("out");
        // HOME is saved and then pointed into the tree, so the default trash writes under
        // home/.local/share/Trash there, and TearDown puts the old value back.
        if (const char* home = std::getenv("HOME")) oldHome = home;
        ::setenv("HOME", tree.Folder("home").c_str(), 1);
        report.Scan(tree.Path("r/"));
        if (GetParam()) FolderTotals(report.FItems);
    }
    void TearDown() override {
        if (oldHome)
            ::setenv("HOME", oldHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // The node at a path relative to the report root.
    TFoldInfo* Node(std::string_view relative) {
        // Walks one path segment per level. In each list the last node whose name matches wins,
        // and a missing segment gives nullptr.
        TFoldInfo* found = nullptr;
        TFoldList* list = &report.FItems;
        while (!relative.empty()) {
            const size_t slash = relative.find('/');
            const std::string_view name = relative.substr(0, slash);
            found = nullptr;
            for (TFoldInfo* node : *list)
                if (node->FName == name) found = node;
            if (!found) return nullptr;
            list = found->FItems;
            // With no slash left this was the last segment, and the empty rest ends the loop.
            relative = slash == std::string_view::npos ? "" : relative.substr(slash + 1);
        }
        return found;
    }
    TempTree tree;
    std::optional<std::string> oldHome;
    TFolioscope report;
};

// Each test runs twice, once without totals and once with them.
INSTANTIATE_TEST_SUITE_P(TotalsComputedFirst, FileCommands, ::testing::Bool());

TEST_P(FileCommands, DeletedFilesAndFoldersLeaveEveryTotal) {
    TFoldInfo* a = Node("a");
    // Only with totals computed does a hold its subtree size. Deleting 1000 + 3000 bytes then
    // lowers it by 4000. Without totals, a folder's size stays 0, as the rescan check expects.
    const double before = a->FSize;
    std::vector<TFoldInfo*> files{Node("a/1.txt"), Node("a/2.txt")};
    TDeleteOutcome outcome = DeleteEntries(report, files);
    EXPECT_EQ(outcome.deleted, files);
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_FALSE(Exists(tree.Path("r/a/1.txt")));
    EXPECT_TRUE(Exists(tree.Path("home/.local/share/Trash/files/1.txt")));
    if (GetParam()) {
        EXPECT_EQ(a->FSize, before - 4000);
    }
    ExpectMatchesRescan(report);

    // A folder goes with its subtree: sizes, files and folders above it, and the types it held
    // alone (.dat) leave the type totals.
    std::vector<TFoldInfo*> folder{Node("a/b")};
    // Removing b takes 3.dat, c/4.TXT and the empty folder with it. Since .dat appeared only
    // there, its type entry must disappear.
    outcome = DeleteEntries(report, folder);
    EXPECT_EQ(outcome.deleted.size(), 1u);
    EXPECT_EQ(report.FindExt(".dat"), nullptr);
    EXPECT_EQ(Node("a/b"), nullptr);
    ExpectMatchesRescan(report);
}

TEST_P(FileCommands, AFailedTrashKeepsTheEntryAndGivesTheReason) {
    std::vector<TFoldInfo*> entries{Node("a/1.txt"), Node("d")};
    const TDeleteOutcome outcome =
        DeleteEntries(report, entries, [&](const std::string& path, std::string& error) {
            if (path == tree.Path("r/d")) {
                error = "Permission denied";
                return false;
            }
            return ::unlink(path.c_str()) == 0;
        });
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_EQ(outcome.failed[0].node, Node("d"));
    EXPECT_EQ(outcome.failed[0].reason, "Permission denied");
    // A folder whose trash failed keeps its children in the snapshot.
    EXPECT_NE(Node("d/x.bin"), nullptr);
    ExpectMatchesRescan(report);
}

TEST_P(FileCommands, EntriesTakenOnceAndVanishedOnesWithoutTrash) {
    // Gone from disk behind the program's back; a folder given twice and with a file inside it.
    ASSERT_EQ(::unlink(tree.Path("r/top.txt").c_str()), 0);
    TFoldInfo* top = Node("top.txt");
    TFoldInfo* a = Node("a");
    // top.txt is already gone from disk, and a appears twice and also contains 1.txt. The expected
    // outcome is that top.txt is only reported as vanished and a is trashed once, with 1.txt going
    // along with it.
    std::vector<TFoldInfo*> entries{top, Node("a/1.txt"), a, a, top};
    std::vector<std::string> trashed;
    const TDeleteOutcome outcome =
        DeleteEntries(report, entries, [&](const std::string& path, std::string&) {
            trashed.push_back(path);
            test::RemoveTree(path);
            return true;
        });
    EXPECT_EQ(outcome.vanished, std::vector<TFoldInfo*>{top});
    EXPECT_EQ(outcome.deleted, std::vector<TFoldInfo*>{a});
    EXPECT_EQ(trashed, std::vector<std::string>{tree.Path("r/a")});
    ExpectMatchesRescan(report);
}

TEST_P(FileCommands, AMoveChangesOnlyWhatLeftTheDisk) {
    // A conflict answered Skip keeps its entry; in a folder merged into an existing one, only
    // the parts that moved leave the snapshot.
    tree.File("out/x.bin", 1);
    tree.File("out/a/b/3.dat", 1);
    std::vector<TFoldInfo*> entries{Node("d/x.bin"), Node("top.txt"), Node("a")};
    TCopyCallbacks callbacks;
    int asked = 0;
    callbacks.conflict = [&](const std::string&, const std::string&) {
        ++asked;
        return TConflictAnswer::Skip;
    };
    const TTransferOutcome outcome = MoveEntries(report, entries, tree.Path("out"), callbacks);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(outcome.done, std::vector<TFoldInfo*>{entries[1]});
    ASSERT_EQ(outcome.kept.size(), 2u);
    EXPECT_EQ(outcome.kept[0].node, entries[0]);
    EXPECT_NE(outcome.kept[0].reason.find("exists already"), std::string::npos);
    EXPECT_NE(Node("d/x.bin"), nullptr);
    EXPECT_NE(Node("a/b/3.dat"), nullptr);
    EXPECT_EQ(Node("a/1.txt"), nullptr);
    ExpectMatchesRescan(report);
}

TEST_P(FileCommands, MovesAndCopiesIntoTheReportAreRecordedThere) {
    std::vector<TFoldInfo*> moved{Node("d")};
    // The trailing slash still resolves to the node of a/b. Passing that node lets the move record
    // d inside the snapshot instead of only dropping it.
    const std::optional<TFoldInfo*> into = FolderNodeOf(report, tree.Path("r/a/b/"));
    ASSERT_TRUE(into && *into == Node("a/b"));
    MoveEntries(report, moved, tree.Path("r/a/b"), {}, into);
    EXPECT_NE(Node("a/b/d/x.bin"), nullptr);
    ExpectMatchesRescan(report);

    std::vector<TFoldInfo*> copied{Node("a/1.txt"), Node("a/b/c")};
    const TTransferOutcome outcome =
        CopyEntries(report, copied, tree.Path("r"), {}, FolderNodeOf(report, tree.Path("r")));
    EXPECT_EQ(outcome.done, copied);
    EXPECT_NE(Node("c/4.TXT"), nullptr);
    ExpectMatchesRescan(report);

    // A folder outside the report and a path naming a file both give no folder node.
    EXPECT_FALSE(FolderNodeOf(report, tree.Path("out")));
    EXPECT_FALSE(FolderNodeOf(report, tree.Path("r/a/2.txt")));
}

TEST_P(FileCommands, RenameNeverReplacesAndRefusesNamesTheSnapshotCannotHold) {
    TFoldInfo* file = Node("a/1.txt");
    std::string error;
    // An existing name is refused instead of being replaced, and the file keeps its name.
    EXPECT_FALSE(RenameItem(report, file, "2.txt", error));
    EXPECT_NE(error.find("exists already"), std::string::npos) << error;
    EXPECT_EQ(file->FName, "1.txt");
    // Refused names are the empty name, "." and "..", any name with a slash, and a name with an
    // embedded NUL.
    const std::string_view refused[] = {"", ".", "..", "../x", "a/b", {"x\0y", 3}};
    for (const std::string_view name : refused) {
        error.clear();
        EXPECT_FALSE(RenameItem(report, file, name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    ExpectMatchesRescan(report);

    // A new extension moves the file to another type; a folder keeps its subtree.
    ASSERT_TRUE(RenameItem(report, file, "1.dat", error)) << error;
    EXPECT_TRUE(Exists(tree.Path("r/a/1.dat")));
    // Renaming a folder moves its subtree with it, so the full paths of descendants follow the new
    // name.
    ASSERT_TRUE(RenameItem(report, Node("a/b"), "bee", error)) << error;
    EXPECT_EQ(report.FullPathOf(Node("a/bee/c/4.TXT")), tree.Path("r/a/bee/c/4.TXT"));
    ExpectMatchesRescan(report);
}

TEST_P(FileCommands, ANewFolderHoldsNothing) {
    std::string error;
    TFoldInfo* folder = CreateNewFolder(report, Node("a"), "new one", error);
    ASSERT_NE(folder, nullptr) << error;
    EXPECT_EQ(folder->FSize, 0);
    EXPECT_EQ(folder->FileCount(), 0);
    EXPECT_EQ(folder->FTypeName(), "File Folder");
    EXPECT_TRUE(Exists(tree.Path("r/a/new one")));
    ExpectMatchesRescan(report);

    // The name clashes with the existing file 1.txt.
    EXPECT_EQ(CreateNewFolder(report, Node("a"), "1.txt", error), nullptr);
    EXPECT_NE(error.find("exists already"), std::string::npos) << error;
    // A null parent means the report root, as the later "at the top" call shows. ".." and "x/y"
    // are refused there, and no r/x is left on disk.
    EXPECT_EQ(CreateNewFolder(report, nullptr, "..", error), nullptr);
    EXPECT_EQ(CreateNewFolder(report, nullptr, "x/y", error), nullptr);
    EXPECT_FALSE(Exists(tree.Path("r/x")));
    ASSERT_NE(CreateNewFolder(report, nullptr, "at the top", error), nullptr) << error;
    ExpectMatchesRescan(report);
}

}  // namespace
