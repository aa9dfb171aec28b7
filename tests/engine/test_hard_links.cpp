// Files with several names (hard links): the scan records them, a report counts each such file
// once (or every name, when asked), and saving, loading, updating and removing names keep the
// totals equal to a plain model of the disk.

#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "engine/ReportArchive.h"
#include "engine/ReportRecount.h"
#include "engine/ScanOrder.h"
#include "engine/SnapshotEdits.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {

struct Totals {
    double size = 0;
    double alloc = 0;
    bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Totals& t) {
    return out << "{size " << t.size << ", alloc " << t.alloc << "}";
}

// The report root's totals, summed as the folder totals are.
Totals RootTotals(const TFolioscope& r) {
    Totals t;
    for (const TFoldInfo* node : r.FItems) {
        const TSubtreeShare share = ShareOf(*node);
        t.size += share.size;
        t.alloc += share.alloc;
    }
    return t;
}

Totals TypeTotals(const TFolioscope& r) {
    Totals t;
    for (const auto& info : r.FExtList) {
        t.size += info->FSize;
        t.alloc += info->FAllocSize;
    }
    return t;
}

// What the disk holds below `root`, as du counts it: the length and blocks of every entry but
// folders, once per device and inode when `distinct`, else once per name; with `folders`, the
// blocks of the folders below `root` too (a folder's own listing is part of its size on disk,
// not of any type's).
Totals PlainModel(const std::string& root, bool distinct, bool folders = true) {
    static std::set<std::pair<dev_t, ino_t>>* seen;
    static Totals* sum;
    static bool once, withFolders;
    std::set<std::pair<dev_t, ino_t>> ids;
    Totals t;
    seen = &ids, sum = &t, once = distinct, withFolders = folders;
    nftw(
        root.c_str(),
        [](const char*, const struct stat* st, int type, FTW* at) {
            const double blocks = static_cast<double>(st->st_blocks) * 512;
            if (type == FTW_D || type == FTW_DP) {
                if (withFolders && at->level > 0) sum->alloc += blocks;
                return 0;
            }
            if (once && !seen->insert({st->st_dev, st->st_ino}).second) return 0;
            sum->size += static_cast<double>(st->st_size);
            sum->alloc += blocks;
            return 0;
        },
        16, FTW_PHYS);
    return t;
}

// Another name for `from` at `to` (its folder created when missing).
void HardLink(TempTree& t, const std::string& from, const std::string& to) {
    if (const size_t slash = to.rfind('/'); slash != std::string::npos)
        t.Folder(to.substr(0, slash));
    ASSERT_EQ(link(t.Path(from).c_str(), t.Path(to).c_str()), 0) << to;
}

const TFoldInfo* Find(const TFolioscope& r, std::string_view relative) {
    const TFoldList* list = &r.FItems;
    const TFoldInfo* found = nullptr;
    while (!relative.empty()) {
        const size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        found = nullptr;
        for (const TFoldInfo* n : *list)
            if (n->FName == part) found = n;
        if (!found) return nullptr;
        relative = slash == std::string_view::npos ? "" : relative.substr(slash + 1);
        if (found->IsFolder()) list = found->FItems;
    }
    return found;
}

// Fixture trees: names of one file inside one folder, across folders, and leaving the tree
// (the scan covers `scanned` only).
struct LinkFixture {
    const char* name;
    void (*build)(TempTree&);
    const char* scanned;
    friend void PrintTo(const LinkFixture& f, std::ostream* out) { *out << f.name; }
};

const LinkFixture kFixtures[] = {
    {"OneFolder",
     [](TempTree& t) {
         t.File("a/x.bin", 10000);
         t.File("a/small.txt", 10);
         HardLink(t, "a/x.bin", "a/y.bin");
         HardLink(t, "a/x.bin", "a/z.dat");
     },
     ""},
    {"AcrossFolders",
     [](TempTree& t) {
         t.File("a/x.bin", 70000);
         t.File("b/c/other.txt", 5);
         HardLink(t, "a/x.bin", "b/y.bin");
         HardLink(t, "a/x.bin", "b/c/z.txt");
         t.File("d/two", 3000);
         HardLink(t, "d/two", "a/two");
     },
     ""},
    {"LeavingTheTree",
     [](TempTree& t) {
         t.File("in/x.bin", 9000);
         t.File("in/sub/plain", 1);
         HardLink(t, "in/x.bin", "out/y.bin");  // seen once: counted where it is seen
         t.File("out/w", 123);
         HardLink(t, "out/w", "in/sub/w1");
         HardLink(t, "out/w", "in/w2");
     },
     "in/"},
};

class HardLinkFixtures : public ::testing::TestWithParam<LinkFixture> {
protected:
    void SetUp() override {
        tree.Folder("out");
        GetParam().build(tree);
        root = tree.Path(GetParam().scanned);
    }
    TempTree tree;
    std::string root;
};

// The files in scan order.
std::vector<const TFoldInfo*> FilesInScanOrder(const TFolioscope& r) {
    std::vector<const TFoldInfo*> files;
    ForEachInScanOrder(r.FItems, [&](const TFoldInfo* n) {
        if (!n->IsFolder()) files.push_back(n);
    });
    return files;
}

std::vector<std::string> RepeatNames(const TFolioscope& r) {
    std::vector<std::string> names;
    for (const TFoldInfo* n : FilesInScanOrder(r))
        if (n->IsLinkRepeat()) names.push_back(r.FullPathOf(n));
    return names;
}

// The names of `r` that should be marked: every recorded name after the first of its file.
std::vector<std::string> ExpectedRepeats(const TFolioscope& r) {
    std::vector<std::string> names;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    for (const TFoldInfo* n : FilesInScanOrder(r))
        if (const TFileId* id = r.Links().IdOf(n);
            id && !seen.insert({id->device, id->inode}).second)
            names.push_back(r.FullPathOf(n));
    return names;
}

}  // namespace

TEST_P(HardLinkFixtures, TotalsCountEachFileOnceOrEveryNameWhenOff) {
    TFolioscope once;
    once.Scan(root);
    const Totals model = PlainModel(root, true);
    EXPECT_EQ(RootTotals(once), model);
    EXPECT_EQ(TypeTotals(once), PlainModel(root, true, false));

    TScanSettings off;
    off.LinksOnce = false;
    TFolioscope every(off);
    every.Scan(root);
    EXPECT_EQ(RootTotals(every), PlainModel(root, false));
    EXPECT_EQ(TypeTotals(every), PlainModel(root, false, false));
    EXPECT_TRUE(RepeatNames(every).empty());
    EXPECT_EQ(every.Links().size(), once.Links().size());

    // The choice can change on a finished report, both ways.
    EXPECT_TRUE(once.SetLinksOnce(false));
    EXPECT_EQ(RootTotals(once), RootTotals(every));
    EXPECT_EQ(TypeTotals(once), TypeTotals(every));
    EXPECT_TRUE(every.SetLinksOnce(true));
    EXPECT_EQ(RootTotals(every), model);
    EXPECT_EQ(TypeTotals(every), PlainModel(root, true, false));
}

TEST_P(HardLinkFixtures, OneThreadAndSeveralMarkTheSameNames) {
    TFolioscope one, four;
    one.SetWalkThreads(1);
    four.SetWalkThreads(4);
    one.Scan(root);
    four.Scan(root);
    EXPECT_FALSE(RepeatNames(one).empty());
    EXPECT_EQ(RepeatNames(one), ExpectedRepeats(one));
    EXPECT_EQ(RepeatNames(one), RepeatNames(four));
    EXPECT_EQ(RootTotals(one), RootTotals(four));
}

TEST_P(HardLinkFixtures, SavedAndLoadedReportKeepsTheRecordAndTotals) {
    TFolioscope scanned;
    scanned.Scan(root);
    TempTree elsewhere;  // not in the scanned tree, which the model reads again
    const std::string archive = elsewhere.Path("report.mxf");
    SaveReportArchive(scanned, archive);

    TFolioscope loaded;
    ASSERT_TRUE(LoadReportArchive(loaded, archive));
    EXPECT_EQ(loaded.Links().size(), scanned.Links().size());
    EXPECT_EQ(RepeatNames(loaded), RepeatNames(scanned));
    EXPECT_EQ(RootTotals(loaded), RootTotals(scanned));
    EXPECT_EQ(TypeTotals(loaded), TypeTotals(scanned));

    TScanSettings off;
    off.LinksOnce = false;
    TFolioscope loadedOff(off);
    ASSERT_TRUE(LoadReportArchive(loadedOff, archive));
    EXPECT_EQ(RootTotals(loadedOff), PlainModel(root, false));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HardLinkFixtures, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HardLinks, LaterNamesKeepTheirSizesAndOnlyTheFirstCounts) {
    TempTree t;
    t.File("a/first", 5000);
    HardLink(t, "a/first", "a/second");
    HardLink(t, "a/first", "b/third");
    t.File("single", 5000);
    TFolioscope r;
    r.Scan(t.Root());
    EXPECT_EQ(r.Links().size(), 3u);
    EXPECT_EQ(r.Links().IdOf(Find(r, "single")), nullptr);  // one name: not recorded
    ASSERT_EQ(*r.Links().IdOf(Find(r, "a/first")), *r.Links().IdOf(Find(r, "b/third")));
    const std::vector<std::string> repeats = RepeatNames(r);
    EXPECT_EQ(repeats, ExpectedRepeats(r));
    ASSERT_EQ(repeats.size(), 2u);
    for (const TFoldInfo* n : FilesInScanOrder(r)) {
        EXPECT_EQ(n->FSize, 5000) << n->FName.view();  // the lists show every name's size...
        EXPECT_EQ(n->CountedSize(), n->IsLinkRepeat() ? 0 : 5000);  // ...totals count one
    }
    EXPECT_EQ(r.FFileCount, 4);  // every name is still a file of the report
}

TEST(HardLinks, RemovingTheCountedNameHandsTheSizeToTheNext) {
    TempTree t;
    t.File("a/x", 8000);
    HardLink(t, "a/x", "b/y");
    HardLink(t, "a/x", "b/z");
    TFolioscope r;
    r.Scan(t.Root());
    const Totals before = RootTotals(r);
    ASSERT_NE(Find(r, "a/x"), nullptr);
    {
        TSnapshotEdit edit(r);
        edit.Remove(const_cast<TFoldInfo*>(Find(r, "a/x")));
    }
    ASSERT_EQ(unlink(t.Path("a/x").c_str()), 0);
    EXPECT_EQ(RootTotals(r), before);  // the file is still on disk under two names
    EXPECT_EQ(TypeTotals(r), PlainModel(t.Root(), true, false));
    EXPECT_EQ(RootTotals(r), PlainModel(t.Root(), true));
    EXPECT_EQ(r.Links().size(), 2u);
    EXPECT_EQ(RepeatNames(r), ExpectedRepeats(r));
    EXPECT_EQ(RepeatNames(r).size(), 1u);
    {
        TSnapshotEdit edit(r);
        edit.Remove(const_cast<TFoldInfo*>(Find(r, "b")));
    }
    struct stat a {};
    ASSERT_EQ(lstat(t.Path("a").c_str(), &a), 0);
    EXPECT_EQ(RootTotals(r), (Totals{0, a.st_blocks * 512.0}));  // the empty folder a is left
    EXPECT_TRUE(r.Links().empty());
}

TEST(HardLinks, UpdateFindsNewNamesOfKnownFilesAndNamesThatLeft) {
    TempTree t;
    t.File("a/x", 20000);
    t.File("c/plain", 100);
    TFolioscope r;
    r.Scan(t.Root());
    EXPECT_TRUE(r.Links().empty());

    // A new link to a known file, in a folder of its own.
    HardLink(t, "a/x", "0first/x-again");
    r.UpdateReport();
    RecountReport(r);
    EXPECT_EQ(r.Links().size(), 2u);
    EXPECT_EQ(RootTotals(r), PlainModel(t.Root(), true));
    EXPECT_EQ(TypeTotals(r), PlainModel(t.Root(), true, false));
    EXPECT_EQ(RepeatNames(r), ExpectedRepeats(r));
    EXPECT_EQ(RepeatNames(r).size(), 1u);

    // One name left the disk: the other is a plain file again.
    ASSERT_EQ(unlink(t.Path("0first/x-again").c_str()), 0);
    r.UpdateReport();
    RecountReport(r);
    EXPECT_TRUE(r.Links().empty());
    EXPECT_TRUE(RepeatNames(r).empty());
    EXPECT_EQ(RootTotals(r), PlainModel(t.Root(), true));
}

TEST(HardLinks, MovedNameIsRecordedAtItsDestination) {
    TempTree t;
    t.File("a/x", 4096);
    HardLink(t, "a/x", "b/y");
    t.Folder("0dest");
    TFolioscope r;
    r.Scan(t.Root());
    // What a move through the program does to the snapshot: the source leaves, the destination
    // is read again.
    ASSERT_EQ(rename(t.Path("b/y").c_str(), t.Path("0dest/y").c_str()), 0);
    {
        TSnapshotEdit edit(r);
        edit.Remove(const_cast<TFoldInfo*>(Find(r, "b/y")));
    }
    AddNewEntries(r, const_cast<TFoldInfo*>(Find(r, "0dest")));
    EXPECT_EQ(r.Links().size(), 2u);
    EXPECT_EQ(RepeatNames(r), ExpectedRepeats(r));
    EXPECT_EQ(RootTotals(r), PlainModel(t.Root(), true));
    EXPECT_EQ(TypeTotals(r), PlainModel(t.Root(), true, false));
}
