// Content duplicates over real fixture trees: the groups equal those of a plain model that reads
// every file whole; files changed, gone or unreadable after the scan are skipped and counted;
// hard-linked names are read once and are never copies of each other; nothing is read twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/Folioscope.h"
#include "support/TempTree.h"
#include "viewer/ContentDuplicates.h"
#include "viewer/ContentFiles.h"
#include "viewer/ContentHash.h"

namespace fscope {
namespace {

using test::TempTree;
using TGroups = std::set<std::set<std::string>>;

void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A content of `size` bytes from `seed`, with byte `flip` changed when given.
std::string Content(size_t size, char seed, size_t flip = std::string::npos) {
    std::string text(size, '\0');
    for (size_t n = 0; n < size; ++n) text[n] = static_cast<char>(seed + n * 7 % 251);
    if (flip < size) text[flip] ^= 0x5A;
    return text;
}

// The plain model: every regular, non-empty file of the tree read whole; sets of names whose
// contents are equal and that name at least two distinct inodes.
TGroups ModelGroups(const TFolioscope& report) {
    std::map<std::string, std::map<ino_t, std::set<std::string>>> byContent;
    ForEachFile(report.FItems, [&](TFoldInfo* file) {
        const std::string path = report.FullPathOf(file);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
        byContent[Read(path)][st.st_ino].insert(path);
    });
    TGroups groups;
    for (const auto& [content, inodes] : byContent) {
        if (inodes.size() < 2) continue;
        std::set<std::string> names;
        for (const auto& [inode, paths] : inodes) names.insert(paths.begin(), paths.end());
        groups.insert(names);
    }
    return groups;
}

TGroups Found(const TFolioscope& report, const TContentSearchResult& result) {
    TGroups groups;
    for (const TContentGroup& group : result.groups) {
        std::set<std::string> names;
        for (const TFoldInfo* file : group.files) names.insert(report.FullPathOf(file));
        groups.insert(names);
    }
    return groups;
}

// Reads through the disk, failing to open or to read the paths named, and counting the bytes
// read per path.
class TScriptedFiles : public IContentFiles {
public:
    std::set<std::string> failOpen, failRead;
    std::map<std::string, uint64_t> bytesRead;
    std::map<std::string, int> opened;

    std::unique_ptr<IContentFile> Open(const std::string& path, int& error) override {
        ++opened[path];
        if (failOpen.contains(path)) {
            error = EACCES;
            return nullptr;
        }
        auto file = DiskContentFiles().Open(path, error);
        if (!file) return nullptr;
        return std::make_unique<TFile>(*this, path, std::move(file));
    }

private:
    class TFile : public IContentFile {
    public:
        TFile(TScriptedFiles& owner, std::string path, std::unique_ptr<IContentFile> file)
            : owner_(owner), path_(std::move(path)), file_(std::move(file)) {}
        bool Stat(TContentStat& stat, int& error) override { return file_->Stat(stat, error); }
        int64_t ReadAt(uint64_t offset, void* buffer, size_t count, int& error) override {
            if (owner_.failRead.contains(path_)) {
                error = EIO;
                return -1;
            }
            const int64_t got = file_->ReadAt(offset, buffer, count, error);
            if (got > 0) owner_.bytesRead[path_] += static_cast<uint64_t>(got);
            return got;
        }

    private:
        TScriptedFiles& owner_;
        std::string path_;
        std::unique_ptr<IContentFile> file_;
    };
};

// Equal contents across folders, equal sizes that differ only in the middle or at the end,
// empty files, links, hard links within and across folders, a sparse pair.
class ContentDuplicatesTest : public ::testing::Test {
protected:
    ContentDuplicatesTest() {
        const std::string big = Content(50000, 'a');
        Write(tree.File("a/big1"), big);
        Write(tree.File("b/big2"), big);
        Write(tree.File("b/deep/big3"), big);
        Write(tree.File("a/bigMiddle"), Content(50000, 'a', 25000));  // ends equal
        Write(tree.File("a/bigEnd"), Content(50000, 'a', 49999));     // last byte differs
        Write(tree.File("a/small1"), "hello");
        Write(tree.File("c/small2"), "hello");
        Write(tree.File("c/other5"), "world");             // same size, other bytes
        Write(tree.File("c/unique"), Content(1234, 'u'));  // a size of its own
        tree.File("a/empty1");
        tree.File("c/empty2");
        tree.Link("c/linkToBig", tree.Path("a/big1"));
        // One file under two names, and a copy of it: one group, two distinct files.
        Write(tree.File("d/twin"), Content(9000, 't'));
        EXPECT_EQ(::link(tree.Path("d/twin").c_str(), tree.Path("a/twinLink").c_str()), 0);
        Write(tree.File("d/twinCopy"), Content(9000, 't'));
        // Only names of one file: no group.
        Write(tree.File("d/alone"), Content(7777, 'l'));
        EXPECT_EQ(::link(tree.Path("d/alone").c_str(), tree.Path("c/aloneLink").c_str()), 0);
        // Two sparse files of zeros.
        for (const char* name : {"s/sparse1", "s/sparse2"})
            EXPECT_EQ(::truncate(tree.File(name).c_str(), 3 << 20), 0);
        EXPECT_TRUE(report.Scan(tree.Root()));
    }

    TReportScope Scope() const { return ReportScope(1, &report, nullptr); }

    TempTree tree;
    TFolioscope report;
};

TEST_F(ContentDuplicatesTest, GroupsEqualThePlainModelWhateverTheBlockSizes) {
    const TGroups model = ModelGroups(report);
    ASSERT_EQ(model.size(), 4u);  // big, small, twin, sparse
    const std::pair<size_t, size_t> blocks[] = {{4096, 1 << 20}, {16, 64}, {1, 4096}};
    for (const auto& [edge, read] : blocks) {
        SCOPED_TRACE(edge);
        TContentSearchOptions options;
        options.edgeBlock = edge;
        options.readBlock = read;
        const TContentSearchResult result = FindContentDuplicates(Scope(), options);
        EXPECT_EQ(Found(report, result), model);
        EXPECT_EQ(result.changed + result.unreadable, 0);
        EXPECT_FALSE(result.stopped);
        // Largest space to win first: the sparse pair, then three copies of 50000 bytes.
        ASSERT_EQ(result.groups.size(), 4u);
        EXPECT_EQ(result.groups[0].Wasted(), 3u << 20);
        EXPECT_EQ(result.groups[1].Wasted(), 100000u);
        for (const TContentGroup& group : result.groups)
            if (group.size == 9000) {
                EXPECT_EQ(group.files.size(), 3u);
                EXPECT_EQ(group.copies, 2u);
                EXPECT_EQ(group.Wasted(), 9000u);
            }
    }
}

TEST_F(ContentDuplicatesTest, ReadsOnlySharedSizesAndEachFileOnce) {
    TScriptedFiles files;
    TContentSearchOptions options;
    options.files = &files;
    options.edgeBlock = 64;
    FindContentDuplicates(Scope(), options);
    // A size of its own, empty files and links are never opened.
    for (const char* name : {"c/unique", "a/empty1", "c/linkToBig"})
        EXPECT_FALSE(files.opened.contains(tree.Path(name))) << name;
    // Ends, then at most the whole content once; a second name of a file is never read.
    for (const auto& [path, bytes] : files.bytesRead) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_LE(bytes, static_cast<uint64_t>(st.st_size) + 2 * 64) << path;
    }
    const bool twinRead = files.bytesRead.contains(tree.Path("d/twin"));
    const bool linkRead = files.bytesRead.contains(tree.Path("a/twinLink"));
    EXPECT_NE(twinRead, linkRead);
    EXPECT_EQ(files.bytesRead.contains(tree.Path("d/alone")) +
                  files.bytesRead.contains(tree.Path("c/aloneLink")),
              1);
    // Ends that differ settle it without reading the middle.
    EXPECT_EQ(files.bytesRead[tree.Path("a/bigEnd")], 128u);
}

// A hash under which every content collides: only the bytes can tell files apart.
class TCollidingHasher : public IContentHasher {
public:
    void Reset() override {}
    void Update(const void*, size_t) override {}
    TContentDigest Digest() const override { return {}; }
};

TEST_F(ContentDuplicatesTest, EqualHashesAreTheSameContentOnlyWhenTheBytesAre) {
    TCollidingHasher hasher;
    const TGroups model = ModelGroups(report);
    // All at once, and in windows of two files whose sets join across windows.
    for (const size_t atOnce : {256, 2}) {
        SCOPED_TRACE(atOnce);
        TContentSearchOptions options;
        options.hasher = &hasher;
        options.openAtOnce = atOnce;
        options.readBlock = 4096;
        const TContentSearchResult result = FindContentDuplicates(Scope(), options);
        EXPECT_EQ(Found(report, result), model);
        EXPECT_EQ(result.changed + result.unreadable, 0);
    }
}

TEST_F(ContentDuplicatesTest, ChangedGoneAndUnreadableFilesAreSkippedAndCounted) {
    Write(tree.Path("b/big2"), Content(50001, 'a'));  // grew
    ::unlink(tree.Path("c/small2").c_str());          // gone
    Write(tree.Path("d/twinCopy"), Content(9000, 't'));
    tree.SetTimes("d/twinCopy", 1000000000);  // same bytes, other time
    TScriptedFiles files;
    files.failOpen = {tree.Path("b/deep/big3")};
    files.failRead = {tree.Path("s/sparse2")};
    TContentSearchOptions options;
    options.files = &files;
    const TContentSearchResult result = FindContentDuplicates(Scope(), options);
    EXPECT_EQ(result.changed, 3);
    EXPECT_EQ(result.unreadable, 2);
    // Nothing is left with a copy: big1 lost both of its, the rest one each.
    EXPECT_TRUE(result.groups.empty());
}

TEST_F(ContentDuplicatesTest, ContentChangedBeforeTheWholeReadIsNotADuplicate) {
    // Same size and time as scanned, other bytes in the middle: only the whole hash tells.
    const TContentSearchResult before = FindContentDuplicates(Scope());
    struct stat st {};
    ASSERT_EQ(::stat(tree.Path("a/big1").c_str(), &st), 0);
    Write(tree.Path("a/big1"), Content(50000, 'a', 30000));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.Path("a/big1").c_str(), times, 0), 0);
    const TGroups groups = Found(report, FindContentDuplicates(Scope()));
    EXPECT_EQ(groups.size(), Found(report, before).size());
    EXPECT_TRUE(groups.contains({tree.Path("b/big2"), tree.Path("b/deep/big3")}));
}

TEST_F(ContentDuplicatesTest, StopEndsTheSearch) {
    std::atomic<bool> stop{false};
    int calls = 0;
    TContentSearchOptions options;
    options.stop = &stop;
    options.progress = [&](const std::string&, int64_t done, int64_t total) {
        EXPECT_LE(done, total);
        ++calls;
        stop = true;
    };
    const TContentSearchResult result = FindContentDuplicates(Scope(), options);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(calls, 1);
}

TEST_F(ContentDuplicatesTest, ListAndSummaryFollowTheRowsLeft) {
    const TFileList list = ContentDuplicateList(FindContentDuplicates(Scope()));
    ASSERT_TRUE(list.groups);
    EXPECT_EQ(list.title, kContentDupTitle);
    // Rows of a group together, groups numbered in list order.
    uint32_t last = 0;
    for (const TFoldInfo* file : list.files) {
        const uint32_t group = list.groups->of.at(file).group;
        EXPECT_TRUE(group == last || group == last + 1);
        last = group;
    }
    TGroupSummary all = SummarizeGroups(list.files, *list.groups);
    EXPECT_EQ(all.groups, 4);
    EXPECT_EQ(all.files, 10);
    EXPECT_EQ(all.wasted, (3u << 20) + 100000u + 5u + 9000u);
    // Deleting the copy of the twin leaves two names of one file: no longer a group. Deleting
    // one of three big copies leaves a group of two.
    std::vector<TFoldInfo*> rows;
    for (TFoldInfo* file : list.files) {
        const std::string path = report.FullPathOf(file);
        if (path != tree.Path("d/twinCopy") && path != tree.Path("a/big1")) rows.push_back(file);
    }
    const TGroupSummary left = SummarizeGroups(rows, *list.groups);
    EXPECT_EQ(left.groups, 3);
    EXPECT_EQ(left.files, 6);
    EXPECT_EQ(left.wasted, (3u << 20) + 50000u + 5u);
}

}  // namespace
}  // namespace fscope
