// Add to Zip: what the options select, the member names, the archive written in one piece, and
// "delete after compressing" deleting exactly what was packed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "RescanCheck.h"
#include "common/FsChecks.h"
#include "fileops/FileCommands.h"
#include "fileops/ZipPacking.h"
#include "platform/AtomicFile.h"
#include "platform/ZipArchive.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::Exists;
using fscope::test::TempTree;

namespace {

class ZipPacking : public ::testing::Test {
protected:
    void SetUp() override {
        tree.File("r/a/1.txt", 1000);
        tree.File("r/a/b/2.dat", 3000);
        tree.File("r/a/.secret", 4);
        tree.File("r/top.txt", 7);
        tree.File("r/.hidden", 5);
        tree.Link("r/link", "top.txt");
        ::mkfifo(tree.Path("r/fifo").c_str(), 0644);
        tree.Folder("out");
        report.Scan(tree.Path("r/"));
    }
    TFoldInfo* Top(std::string_view name) {
        for (TFoldInfo* node : report.FItems)
            if (node->FName == name) return node;
        return nullptr;
    }
    // Member names sorted (the plan keeps the listing order, each folder before its contents).
    static std::vector<std::string> Names(const TZipPlan& plan) {
        std::vector<std::string> names;
        for (const TZipMember& m : plan.members) names.push_back(m.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    static TFoldInfo* Child(TFoldInfo* folder, std::string_view name) {
        for (TFoldInfo* node : *folder->FItems)
            if (node->FName == name) return node;
        return nullptr;
    }
    static std::vector<std::string> ArchiveNames(const std::string& path) {
        std::vector<std::string> names = TZipReader(path).MemberNames();
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Member(const std::string& archive, const std::string& name) {
        TZipReader zip(archive);
        const std::vector<std::string> names = zip.MemberNames();
        const size_t i = std::find(names.begin(), names.end(), name) - names.begin();
        auto stream = zip.Open(i);
        std::string text(64, '\0');
        text.resize(stream->Read(text.data(), text.size()));
        return text;
    }
    TempTree tree;
    TFolioscope report;
};

TEST_F(ZipPacking, OptionsDecideWhatIsPackedAndNamesAreRelative) {
    TZipOptions options;
    options.folderPaths = false;
    options.subfolders = true;
    options.baseFolder = tree.Path("r/");
    std::vector<TFoldInfo*> selected{Top("a"), Top("top.txt"), Top(".hidden"), Top("link"),
                                     Top("fifo")};
    const std::string archive = tree.Path("out/packed.zip");
    TZipPlan plan = PlanZip(report, selected, options, archive);
    EXPECT_EQ(Names(plan),
              (std::vector<std::string>{"a/", "a/1.txt", "a/b/", "a/b/2.dat", "top.txt"}));
    // Not wholly packed (a hidden file inside): "a" stands for its packed parts only.
    EXPECT_EQ(plan.packed.size(), 3u);
    EXPECT_EQ(plan.skipped.size(), 4u);  // .secret, .hidden, the link, the FIFO

    WriteZip(plan, archive);
    EXPECT_EQ(ArchiveNames(archive),
              (std::vector<std::string>{"a/", "a/1.txt", "a/b/", "a/b/2.dat", "top.txt"}));
    EXPECT_EQ(Member(archive, "top.txt"), "xxxxxxx");

    // With hidden and system files: hidden ones come in, the FIFO still cannot; "a" is whole.
    options.hidden = options.system = true;
    plan = PlanZip(report, selected, options, archive);
    EXPECT_NE(std::find(plan.packed.begin(), plan.packed.end(), Top("a")), plan.packed.end());
    EXPECT_EQ(plan.skipped.size(), 2u);
    EXPECT_EQ(plan.skipped.back().reason, "It is not a regular file.");

    // Without subfolders only a folder's own files; with folder paths the names run from the
    // root, without the leading '/'.
    options = {};
    plan = PlanZip(report, selected, options, archive);
    const std::string rootName = tree.Path("r/").substr(1);
    EXPECT_EQ(Names(plan), (std::vector<std::string>{rootName + "a/", rootName + "a/1.txt",
                                                     rootName + "top.txt"}));
    EXPECT_EQ(plan.packed, (std::vector<TFoldInfo*>{Child(Top("a"), "1.txt"), Top("top.txt")}));

    // The archive attribute as the snapshot records it.
    Top("top.txt")->FAttr &= ~kAttrArchive;
    options.archiveOnly = true;
    plan = PlanZip(report, std::vector<TFoldInfo*>{Top("top.txt")}, options, archive);
    EXPECT_TRUE(plan.members.empty());
}

TEST_F(ZipPacking, NeverPacksTheArchiveAndDeletesOnlyWhatWasPacked) {
    TZipOptions options;
    options.subfolders = true;
    std::vector<TFoldInfo*> selected{Top("a"), Top(".hidden")};
    const std::string archive = tree.Path("r/a/b/self.zip");
    TZipPlan plan = PlanZip(report, selected, options, archive);
    WriteZip(plan, archive);
    ASSERT_TRUE(Exists(archive));

    // Packed again with the archive now in the snapshot: it is left out, and so "a" is not whole.
    report.Scan(tree.Path("r/"));
    options.hidden = true;
    selected = {Top("a")};
    plan = PlanZip(report, selected, options, archive);
    ASSERT_FALSE(plan.skipped.empty());
    EXPECT_EQ(plan.skipped.back().reason, "It is the archive being written.");
    EXPECT_EQ(std::find(plan.packed.begin(), plan.packed.end(), Top("a")), plan.packed.end());

    // Delete after compressing: every packed file goes, the archive and its folders stay.
    const std::string home = tree.Folder("home");
    const std::optional<std::string> oldHome =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    ::setenv("HOME", home.c_str(), 1);
    const TDeleteOutcome deleted = DeleteEntries(report, plan.packed);
    oldHome ? ::setenv("HOME", oldHome->c_str(), 1) : ::unsetenv("HOME");
    EXPECT_TRUE(deleted.failed.empty());
    EXPECT_TRUE(Exists(archive));
    EXPECT_FALSE(Exists(tree.Path("r/a/1.txt")));
    EXPECT_FALSE(Exists(tree.Path("r/a/.secret")));
    test::ExpectMatchesRescan(report);
}

TEST_F(ZipPacking, AFileChangedSincePlanningWritesNothing) {
    const std::string archive = tree.Path("out/x.zip");
    test::RemoveTree(tree.Path("out"));
    tree.File("out/x.zip", 3);  // an earlier archive stays as it was
    std::vector<TFoldInfo*> selected{Top("top.txt")};
    const TZipPlan plan = PlanZip(report, selected, {}, archive);
    ASSERT_EQ(plan.members.size(), 1u);
    ASSERT_EQ(::unlink(tree.Path("r/top.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.Path("r/top.txt").c_str(), 0644), 0);  // would block a reader
    EXPECT_THROW(WriteZip(plan, archive), EZipError);
    EXPECT_EQ(ReadWholeFile(archive), "xxx");
    const auto left = std::filesystem::directory_iterator(tree.Path("out"));
    EXPECT_EQ(std::distance(left, std::filesystem::directory_iterator{}), 1);  // no temporary
}

}  // namespace
