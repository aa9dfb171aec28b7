// The folder tree model on its own: lazy population, the expand button of a folder holding
// files only, node paths from the report's bytes, prefixes that survive odd names, and the
// size order across units. Every test runs the model through QAbstractItemModelTester.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "engine/Folioscope.h"
#include "mainwindow/foldertree/FolderTreeModel.h"

namespace fscope {
namespace {

// The model reads its settings through a callback that captures this fixture, so a test that edits
// settings_ changes what the next refresh or sort sees. The tester runs in Fatal mode, so any
// broken model contract ends the test.
class FolderTreeModelTest : public ::testing::Test {
protected:
    FolderTreeModelTest()
        : model_([this] { return settings_; }),
          tester_(&model_, QAbstractItemModelTester::FailureReportingMode::Fatal) {
        report_.FRootPath = "/data/";
    }
    // Creates a folder and, only when the size is positive, one file.bin of that size inside it; a
    // size of zero or less leaves the folder empty.
    TFoldInfo* Folder(TFoldInfo* parent, const char* name, double fileSize) {
        TFoldInfo* folder = report_.NewFolder(parent, name);
        if (fileSize > 0) {
            TFoldInfo* file = report_.NewFile(folder, "file.bin");
            file->SetFileSizes(fileSize, fileSize);
        }
        return folder;
    }
    QString Text(const QModelIndex& index) const { return model_.data(index).toString(); }

    TTreeSettings settings_{{TTreeFilter::FileSize, "GEN", "2"}, TTreeSort::ByName};
    TFolioscope report_;
    TFolderTreeModel model_;
    QAbstractItemModelTester tester_;
};

TEST_F(FolderTreeModelTest, PopulatesLazilyAndDropsTheExpandButtonOfFileOnlyFolders) {
    TFoldInfo* docs = Folder(nullptr, "docs", 100);
    Folder(docs, "old", 50);
    // A file directly under the root never becomes a tree row.
    report_.NewFile(nullptr, "loose.txt");
    const QModelIndex node = model_.AddReport(&report_, "/data/");
    EXPECT_EQ(Text(model_.RootIndex()), "My Reports");
    // Before any fetch, a report node claims to have children but reports zero rows; the rows
    // appear only after fetchMore.
    EXPECT_TRUE(model_.hasChildren(node));
    EXPECT_EQ(model_.rowCount(node), 0);
    ASSERT_TRUE(model_.canFetchMore(node));
    model_.fetchMore(node);
    ASSERT_EQ(model_.rowCount(node), 1);  // files are never shown
    const QModelIndex docsNode = model_.index(0, 0, node);
    EXPECT_EQ(model_.FolderOf(docsNode), docs);
    EXPECT_TRUE(model_.hasChildren(docsNode));
    model_.fetchMore(docsNode);
    const QModelIndex oldNode = model_.index(0, 0, docsNode);
    EXPECT_TRUE(model_.hasChildren(oldNode));  // not yet known
    model_.fetchMore(oldNode);
    EXPECT_FALSE(model_.hasChildren(oldNode));  // holds files only
    EXPECT_EQ(model_.NodePath(oldNode), "/data/docs/old/");
    EXPECT_EQ(model_.ReportRootOf(oldNode), node);
    EXPECT_EQ(model_.ReportOf(oldNode), &report_);
    EXPECT_DOUBLE_EQ(docs->FSize, 150);  // subtree totals stored on creation
}

TEST_F(FolderTreeModelTest, PathsKeepTheNameBytes) {
    const char bad[] = "caf\xe9";  // Latin-1 byte, not valid UTF-8
    Folder(nullptr, bad, 1);
    const QModelIndex node = model_.AddReport(&report_, "/data/");
    model_.fetchMore(node);
    // The node path is built from the raw name bytes, so the invalid UTF-8 byte comes back
    // unchanged.
    EXPECT_EQ(model_.NodePath(model_.index(0, 0, node)), std::string("/data/") + bad + "/");
}

TEST_F(FolderTreeModelTest, PrefixChangesLeaveNamesWithBracketsWhole) {
    // The name contains "]" and a double space, as the size prefix does, so it checks that the
    // prefix is removed or added without cutting the name.
    Folder(nullptr, "a]  b", 1024);
    const QModelIndex node = model_.AddReport(&report_, "/data/");
    model_.fetchMore(node);
    const QModelIndex folder = model_.index(0, 0, node);
    settings_.prefix.filter = TTreeFilter::None;
    model_.RefreshTreePrefixes();
    EXPECT_EQ(Text(folder), "a]  b");
    settings_.prefix.filter = TTreeFilter::FileSize;
    model_.RefreshTreePrefixes();
    // 1024 bytes with the settings' unit and precision give the "[1.00 KB]" prefix.
    EXPECT_EQ(Text(folder).trimmed(), "[1.00 KB]  a]  b");
}

TEST_F(FolderTreeModelTest, SizeOrderComparesValuesNotPrintedNumbers) {
    Folder(nullptr, "small", 900.0 * 1024 * 1024);
    Folder(nullptr, "large", 1.5 * 1024 * 1024 * 1024);
    Folder(nullptr, "tiny", 10);
    const QModelIndex node = model_.AddReport(&report_, "/data/");
    model_.fetchMore(node);
    // The persistent index follows "tiny" through both sorts.
    const QPersistentModelIndex tiny = model_.index(2, 0, node);
    settings_.sort = TTreeSort::BySize;
    // Sorting by size compares the stored values: 1.5 GB comes before 900 MB even though 900 is
    // the larger printed number, and the 10-byte folder stays last.
    model_.SortTree();
    EXPECT_TRUE(Text(model_.index(0, 0, node)).endsWith("large"));  // [1.50 GB]
    EXPECT_TRUE(Text(model_.index(1, 0, node)).endsWith("small"));  // [900.00 MB]
    EXPECT_EQ(tiny.row(), 2);
    settings_.sort = TTreeSort::ByName;
    model_.SortTree();
    EXPECT_TRUE(Text(model_.index(0, 0, node)).endsWith("large"));
    EXPECT_TRUE(Text(model_.index(2, 0, node)).endsWith("tiny"));
    // Under name order "tiny" again sorts last, so its row stays 2.
    EXPECT_EQ(tiny.row(), 2);
}

TEST_F(FolderTreeModelTest, ReportNodesKeepTheirOrderAndCanBeRemoved) {
    TFolioscope second;
    second.FRootPath = "/a/";
    Folder(nullptr, "x", 1);
    const QModelIndex first = model_.AddReport(&report_, "/data/");
    model_.AddReport(&second, "/a/", true);
    model_.SortTree();
    // Sorting the tree keeps the report nodes in the order they were added.
    EXPECT_EQ(model_.ReportOf(model_.index(0, 0, model_.RootIndex())), &report_);
    model_.fetchMore(first);
    // The report is removed after its node has been expanded, so its fetched rows go along with
    // it.
    model_.RemoveReport(&report_);
    ASSERT_EQ(model_.rowCount(model_.RootIndex()), 1);
    EXPECT_EQ(model_.ReportOf(model_.index(0, 0, model_.RootIndex())), &second);
}

}  // namespace
}  // namespace fscope
