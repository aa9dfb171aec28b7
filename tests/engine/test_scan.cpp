#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "FakeEntrySource.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "engine/ScanOrder.h"
#include "engine/SnapshotEdits.h"
#include "engine/TreeWalk.h"
#include "platform/DateTimeText.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::FakeEntrySource;
using fscope::test::FakeNode;
using fscope::test::TempTree;

namespace {
const TFoldInfo* Child(const TFoldList& list, std::string_view name) {
    for (const TFoldInfo* n : list)
        if (n->FName == name) return n;
    return nullptr;
}
std::set<std::string> Names(const TFoldList& list) {
    std::set<std::string> s;
    for (const TFoldInfo* n : list) s.insert(n->FName.str());
    return s;
}
}  // namespace

TEST(AllocSize, WholeClustersRoundedUp) {
    TFolioscope r;
    r.FClusterSize = 4096;
    for (auto [size, alloc] : {std::pair{0.0, 0.0},
                               {1.0, 4096.0},
                               {4096.0, 4096.0},
                               {4097.0, 8192.0},
                               {6144.0, 8192.0},
                               {1e15, 1e15},
                               {1.5, 4096.0}})
        EXPECT_EQ(r.AllocSizeOf(size), alloc) << size;
    // A loaded report may name any cluster size, not only a power of two.
    r.FClusterSize = 3000;
    for (auto [size, alloc] : {std::pair{1.0, 3000.0}, {3000.0, 3000.0}, {4000.0, 6000.0}})
        EXPECT_EQ(r.AllocSizeOf(size), alloc) << size << " in clusters of 3000";
}

// Size on disk is what the file system allocated (blocks x 512, as du counts), for files,
// links and folders alike; a folder's own blocks count into its totals, so the scanned root's
// total is du's. Saved and loaded, every figure stays.
TEST(SizeOnDisk, FollowsTheAllocatedBlocksAndAddsUpToDu) {
    TempTree t;
    t.File("plain", 100);
    t.File("sub/exact", 8192);
    ASSERT_TRUE(t.SparseFile("sparse/hole", uint64_t{1} << 30));
    ASSERT_TRUE(t.SparseFile("sparse/tail", 1 << 20));
    {  // one block written at the end of a hole
        const int fd = open(t.Path("sparse/tail").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "x", 1, (1 << 20) - 1), 1);
        close(fd);
    }
    t.Link("sub/short", "plain");
    t.Link("sub/long", std::string(300, 'n'));  // too long to live in the inode
    t.Folder("empty");
    // A folder whose listing takes more than one block.
    for (int n = 0; n < 300; ++n) t.File("wide/" + std::string(100, 'w') + std::to_string(n));

    const auto blocksOf = [&](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return static_cast<double>(st.st_blocks) * 512;
    };
    // What every node adds to its folders against lstat, and the root's total against the sum
    // of every entry's blocks below it, the root's own included.
    const auto check = [&](const TFolioscope& r) {
        double total = r.FItems.OwnAlloc();
        EXPECT_EQ(total, blocksOf(t.Root()));
        double model = total;
        ForEachInScanOrder(r.FItems, [&](TFoldInfo* node) {
            const std::string path = r.FullPathOf(node);
            EXPECT_EQ(node->OwnCountedAlloc(), blocksOf(path)) << path;
            model += blocksOf(path);
        });
        for (const TFoldInfo* top : r.FItems) total += ShareOf(*top).alloc;
        EXPECT_EQ(total, model);
    };
    TFolioscope scanned;
    scanned.Scan(t.Root());
    check(scanned);
    const TFoldInfo* hole = Child(*Child(scanned.FItems, "sparse")->FItems, "hole");
    EXPECT_EQ(hole->FSize, 1 << 30);
    EXPECT_EQ(hole->AllocSize(), blocksOf(t.Path("sparse/hole")));

    TempTree elsewhere;
    SaveReportArchive(scanned, elsewhere.Path("r.mxf"));
    TFolioscope loaded;
    ASSERT_TRUE(LoadReportArchive(loaded, elsewhere.Path("r.mxf")));
    check(loaded);
}

TEST(ClusterSize, TableByFileSystemAndVolumeSize) {
    const double MB = 1048576.0, GB = 1024 * MB, TB = 1024 * GB;
    EXPECT_EQ(ClusterSizeFor("NTFS", 300 * MB), 65536u);
    EXPECT_EQ(ClusterSizeFor("NTFS", 500 * GB), 4096u);
    EXPECT_EQ(ClusterSizeFor("NTFS", 20 * TB), 8192u);
    EXPECT_EQ(ClusterSizeFor("FAT32", 20 * GB), 16384u);
    EXPECT_EQ(ClusterSizeFor("FAT16", 2 * GB), 4096u);
    EXPECT_EQ(ClusterSizeFor("ExFAT", 100 * MB), 4096u);
    EXPECT_EQ(ClusterSizeFor("ExFAT", 3 * MB), 0u);
    EXPECT_EQ(ClusterSizeFor("exFAT", 100 * GB), 0u);  // the table is case-sensitive
    EXPECT_EQ(ClusterSizeFor("ext4", 100 * GB), 0u);
}

TEST(Scan, RecordsTreeCountsTypesAndTimes) {
    TempTree t;
    t.File("a.TXT", 10);
    t.File("docs/b.txt", 5000);
    t.File("docs/deep/c.tar.gz", 0);
    t.File("docs/README", 1);
    t.File(".profile", 3);
    t.Folder("empty");
    t.SetTimes("a.TXT", 1236556740);
    ASSERT_EQ(lchown(t.Path("a.TXT").c_str(), 4321, 4321), 0);

    TFolioscope r;
    r.Scan(t.Root());
    EXPECT_EQ(r.FRootPath, t.Root());
    EXPECT_EQ(Names(r.FItems), (std::set<std::string>{"a.TXT", "docs", "empty", ".profile"}));
    EXPECT_EQ(r.FFileCount, 5);
    EXPECT_EQ(r.FFolderCount, 3);

    const TFoldInfo* docs = Child(r.FItems, "docs");
    ASSERT_TRUE(docs && docs->IsFolder());
    EXPECT_EQ(docs->FTypeName(), "File Folder");
    EXPECT_EQ(docs->FileCount(), 2);  // files directly inside
    EXPECT_EQ(docs->FAttr & kAttrDirectory, kAttrDirectory);
    EXPECT_TRUE(Child(r.FItems, "empty")->FItems->empty());

    const TFoldInfo* deep = Child(*docs->FItems, "deep");
    const TFoldInfo* c = Child(*deep->FItems, "c.tar.gz");
    EXPECT_EQ(c->FExt(), ".gz");
    EXPECT_EQ(c->FParent, deep);
    EXPECT_EQ(r.GetItemPath(c), t.Root() + "docs/deep/");
    EXPECT_EQ(r.GetItemPath(deep), t.Root() + "docs/deep/");
    EXPECT_EQ(r.GetItemPath(Child(r.FItems, "a.TXT")), t.Root());
    EXPECT_EQ(Child(*docs->FItems, "README")->FExt(), "");
    EXPECT_EQ(Child(r.FItems, ".profile")->FExt(), ".profile");
    EXPECT_TRUE(Child(r.FItems, ".profile")->FAttr & kAttrHidden);

    // One type entry per extension whatever its letter case, summing both files.
    TExtInfo* txt = r.FindExt(".txt");
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt, r.FindExt(".TXT"));
    EXPECT_EQ(txt->FCount, 2);
    EXPECT_EQ(txt->FSize, 5010);
    EXPECT_EQ(txt->FAllocSize, r.AllocSizeOf(10) + r.AllocSizeOf(5000));
    EXPECT_EQ(r.FExtList.size(), 4u);  // .txt, .gz, "", .profile
    const TFoldInfo* a = Child(r.FItems, "a.TXT");
    EXPECT_EQ(a->FTypeName(), txt->FTypeName());
    EXPECT_EQ(a->FSize, 10);
    EXPECT_EQ(a->FModified, FileTimeToDateTime(1236556740, 0));
    EXPECT_EQ(a->FUid(), 4321u);  // owner reports read the snapshot, not the disk
    EXPECT_EQ(r.FindExt("")->FTypeName(), "File");
}

TEST(Model, NodesBuiltByHandStartWithoutTypeOrOwner) {
    TFolioscope r;
    TFoldInfo* folder = r.NewFolder(nullptr, "f");
    TFoldInfo* file = r.NewFile(folder, "x.txt");
    EXPECT_EQ(file->FTypeName(), "");
    EXPECT_EQ(file->FOwner(), "");
    EXPECT_EQ(file->FUid(), kUnknownUid);
    EXPECT_EQ(file->FParent, folder);
    EXPECT_EQ(r.FullPathOf(file), "f/x.txt");  // no root path set
    r.Rename(file, "y.txt");
    EXPECT_EQ(file->FName, "y.txt");
    r.Unlink(file);
    EXPECT_TRUE(folder->FItems->empty());
}

TEST(Model, AttributesAndIdsReadBackExactly) {
    // Two bytes hold a listing's bits; any other value (a saved report's) is kept aside. The
    // neighbouring fields stay untouched by either.
    TFolioscope r;
    TFoldInfo* file = r.NewFile(nullptr, "f");
    file->FTypeId = 7;
    file->FOwnerId = 9;
    for (const uint32_t attr : {0u, 0x20u, 0x4000u, 0xFFFEu, 0xFFFFu, 0x10000u, 0xFFFFFFFFu}) {
        file->FAttr = attr;
        EXPECT_EQ(file->FAttr, attr);
        EXPECT_EQ(file->FTypeId, 7u);
    }
    file->FAttr = 0x21;
    file->FAttr &= ~uint32_t{kAttrArchive};
    EXPECT_EQ(file->FAttr, 0x01u);
    // Three bytes hold every id the shared tables give.
    for (const uint32_t id : {0u, 1u, 0xFFFFu, 0x10000u, kMaxInternIds - 1}) {
        file->FTypeId = id;
        file->FOwnerId = kMaxInternIds - 1 - id;
        EXPECT_EQ(file->FTypeId, id);
        EXPECT_EQ(file->FOwnerId, kMaxInternIds - 1 - id);
        EXPECT_EQ(file->FAttr, 0x01u);
    }
}

TEST(Model, FileSizesReadBackExactly) {
    // A size on disk is kept as a rule on the length where one fits (whole clusters of a power
    // of two, or none), else as the value itself: either way it reads back as set.
    TFolioscope r;
    TFoldInfo* file = r.NewFile(nullptr, "f");
    const struct {
        double size, alloc;
    } cases[] = {
        {0, 0},         {100, 4096},
        {4096, 4096},   {5000, 8192},
        {1, 512},       {100, 0},
        {0, 4096},      {5000, 4096},
        {4096, 12288},  {100, 100},
        {1.5, 4096},    {-1, 0},
        {1e300, 1e300}, {9007199254740992.0, 9007199254740992.0},
        {3e15, 4e15},
    };
    for (const auto& c : cases) {
        file->SetFileSizes(c.size, c.alloc);
        EXPECT_EQ(file->FSize, c.size);
        EXPECT_EQ(file->AllocSize(), c.alloc) << "length " << c.size;
    }
    // The hard-link mark is kept beside the rule, and a folder keeps its own total.
    file->SetLinkRepeat(true);
    file->SetFileSizes(10, 4096);
    EXPECT_TRUE(file->IsLinkRepeat());
    EXPECT_EQ(file->CountedAlloc(), 0);
    file->SetLinkRepeat(false);
    EXPECT_EQ(file->CountedAlloc(), 4096);
    TFoldInfo* folder = r.NewFolder(nullptr, "d");
    folder->SetAllocSize(12345);
    EXPECT_EQ(folder->AllocSize(), 12345);
    EXPECT_FALSE(folder->IsLinkRepeat());
}

TEST(Model, TimesKeepWholeSecondsAndAnyValueOutsideTheirRange) {
    TFolioscope r;
    TFoldInfo* file = r.NewFile(nullptr, "f");
    const TDateTime noon = EncodeDateTime(2024, 5, 6, 12, 30, 15);
    file->FModified = noon + 0.7 / 86400;  // shown and saved as 12:30:15
    EXPECT_EQ(file->FModified, noon);
    EXPECT_EQ(file->FModified, FileTimeToDateTime(DateTimeToUnixSeconds(noon), 0));
    const TDateTime exact[] = {
        kInvalidDateTime,
        EncodeDateTime(1601, 1, 1, 0, 0, 0),
        EncodeDateTime(1949, 12, 31, 23, 59, 59),
        EncodeDateTime(1950, 1, 1, 0, 0, 0),
        EncodeDateTime(2086, 12, 31, 23, 59, 59),
        EncodeDateTime(9999, 12, 31, 23, 59, 59),
        -700000.25,
    };
    for (const TDateTime t : exact) {
        file->FCreated = t;
        file->FAccessed = noon;
        EXPECT_EQ(file->FCreated, t) << t;
        EXPECT_EQ(file->FAccessed, noon);
    }
    const TDateTime early = EncodeDateTime(1900, 1, 1, 0, 0, 1);
    file->FCreated = early + 0.5 / 86400;  // outside the compact range: whole seconds as well
    EXPECT_EQ(file->FCreated, early);
    file->FCreated = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(file->FCreated));

    // A listing's time stored straight as whole seconds is the time the date-time gives, alone
    // and as a scan stores an entry's three (each from another place of the table): the epoch
    // and the second before it, leap days (2000, 2024, 1904), before 1950 and 1601, after 2079
    // (where only the double decides) and 9999, beyond both ends, with fractions near a second.
    const int64_t seconds[] = {0,
                               -1,
                               1236556740,
                               -11644473600,
                               -11644473601,
                               253402300799,
                               253402300800,
                               4102444800,
                               3453148799,
                               3453148800,
                               951868799,
                               951868800,
                               1709251199,
                               1709251200,
                               -2077747200,
                               -631152001,
                               -2208988800,
                               3471292800,
                               -9223372036854775807 - 1};
    const uint32_t nanoseconds[] = {0u,         1u,         500000000u, 999989999u,
                                    999990000u, 999994000u, 999995000u, 999999999u};
    std::vector<TFileTime> times;
    for (const int64_t s : seconds)
        for (const uint32_t n : nanoseconds) times.push_back({s, n});
    // The date-time stored through the double: what the whole seconds must equal.
    TFoldInfo* reference = r.NewFile(nullptr, "g");
    const auto viaDouble = [&](const TFileTime& t) -> TDateTime {
        reference->FModified = FileTimeToDateTime(t.seconds, t.nanoseconds);
        return reference->FModified;
    };
    TDirEntry entry;
    for (size_t i = 0; i < times.size(); ++i) {
        const TFileTime& t = times[i];
        file->FAccessed.SetFileTime(t);
        EXPECT_EQ(file->FAccessed, viaDouble(t)) << t.seconds << "." << t.nanoseconds;
        entry.accessed = t;
        entry.modified = times[(i + 7) % times.size()];
        entry.created = times[(i + 29) % times.size()];
        CopyEntryDetails(*file, entry);
        for (const auto& [field, time] :
             {std::pair<const TNodeTime*, TFileTime>{&file->FAccessed, entry.accessed},
              {&file->FModified, entry.modified},
              {&file->FCreated, entry.created}}) {
            EXPECT_EQ(TDateTime(*field), viaDouble(time))
                << time.seconds << "." << time.nanoseconds;
        }
    }
}

TEST(Model, NamesOfAnyLengthSurviveRenames) {
    TFolioscope r;
    const std::string names[] = {
        "", "a", "seven77", std::string(253, 'y'), std::string(254, 'z'), std::string(300, 'x')};
    for (const std::string& first : names) {
        TFoldInfo* node = r.NewFile(nullptr, first);
        // Stored right behind the first: a rename must never write into it.
        TFoldInfo* next = r.NewFile(nullptr, "neighbour");
        EXPECT_EQ(node->FName, first);
        for (const std::string& renamed :
             {std::string("b"), std::string("a much longer name than before.txt"),
              std::string(400, 'w'), std::string("c")}) {
            r.Rename(node, renamed);
            EXPECT_EQ(node->FName, renamed);
            EXPECT_EQ(next->FName, "neighbour");
        }
    }
}

TEST(Scan, TypeTotalsFollowFirstMetOrder) {
    FakeEntrySource src;
    src.root.AddFile("one.b");
    src.root.AddFolder("sub")->AddFile("two.c");
    src.root.AddFile("three.a");
    src.root.AddFile("four.B");
    TFolioscope r;
    r.SetEntrySource(&src);
    r.Scan(src.rootPath);
    std::vector<std::string> exts;
    for (auto& e : r.FExtList) exts.push_back(e->FExt);
    EXPECT_EQ(exts, (std::vector<std::string>{".b", ".c", ".a"}));
    EXPECT_EQ(r.FindExt(".B")->FCount, 2);
    // Listing order is kept, files and folders mixed.
    std::vector<std::string> order;
    for (auto* n : r.FItems) order.push_back(n->FName.str());
    EXPECT_EQ(order, (std::vector<std::string>{"one.b", "sub", "three.a", "four.B"}));
}

TEST(Scan, LongExtensionsAlikeInTheirFirstBytesStayApart) {
    // The walk recognises a recent extension by its first eight bytes and its length; longer
    // ones that agree there are still different extensions.
    FakeEntrySource src;
    for (const char* name :
         {"a.abcdefgh1", "b.abcdefgh2", "c.abcdefgh1", "d.ABCDEFGH2", "e.abcdefgh12"})
        src.root.AddFile(name, 10);
    TFolioscope r;
    r.SetEntrySource(&src);
    r.Scan(src.rootPath);
    std::vector<std::pair<std::string, int>> totals;
    for (auto& e : r.FExtList) totals.emplace_back(e->FExt, e->FCount);
    EXPECT_EQ(totals, (std::vector<std::pair<std::string, int>>{
                          {".abcdefgh1", 2}, {".abcdefgh2", 2}, {".abcdefgh12", 1}}));
}

TEST(Scan, ExclusionsCompareWholePathsAndMasks) {
    TempTree t;
    t.File("a/b/c/inside.txt");
    t.File("b/c/kept.txt");
    t.File("Temp2/kept.txt");
    t.File("Temp/gone.txt");
    t.File("x.tmp");
    t.File("x.bak");
    t.File("x.doc");
    TScanSettings s;
    s.ExPaths = t.Root() + "a/b/c/|" + t.Root() + "Temp/|";
    s.ExFiles = " *.tmp|*.BAK| ";
    TFolioscope r(s);
    r.Scan(t.Root());
    EXPECT_EQ(Names(r.FItems), (std::set<std::string>{"a", "b", "Temp2", "x.doc"}));
    const TFoldInfo* b = Child(*Child(*Child(r.FItems, "a")->FItems, "b")->FItems, "c");
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(Child(*Child(r.FItems, "b")->FItems, "c"), nullptr);  // /b/c/ is not /a/b/c/
    EXPECT_EQ(r.FFolderCount, 7);  // excluded folders are still counted
    EXPECT_EQ(r.FindExt(".tmp"), nullptr);
    EXPECT_EQ(r.FFileCount, 3);
}

TEST(Scan, ExcludedPathMayContainBar) {
    TempTree t;
    t.File("we|ird/f");
    t.File("ok/f");
    TScanSettings s;
    s.ExPaths = t.Root() + "we|ird/|";
    TFolioscope r(s);
    r.Scan(t.Root());
    EXPECT_EQ(Names(r.FItems), (std::set<std::string>{"ok"}));
}

TEST(Scan, LinksAreRecordedNotFollowed) {
    TempTree t;
    t.File("real/f.txt", 100);
    t.Link("loop", ".");
    t.Link("real/up", "..");
    t.Link("dangling", "/nonexistent/x");
    TFolioscope r;
    r.Scan(t.Root());
    EXPECT_EQ(r.FFileCount, 4);  // f.txt and three links
    const TFoldInfo* loop = Child(r.FItems, "loop");
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->IsFolder());
    EXPECT_TRUE(loop->FAttr & kAttrReparsePoint);
    EXPECT_EQ(loop->FSize, 1);  // the link's own length
}

TEST(Scan, AwkwardNamesAreKeptByteForByte) {
    TempTree t;
    const std::vector<std::string> names = {"quote\"d",        "amp&amp;", "new\nline", "tab\tx",
                                            "bad\xff\xfeutf8", "<lt>",     " lead",     "trail "};
    for (auto& n : names) t.File(n, 1);
    TFolioscope r;
    r.Scan(t.Root());
    EXPECT_EQ(Names(r.FItems), std::set<std::string>(names.begin(), names.end()));
}

TEST(Scan, MissingPathGivesNoItems) {
    TFolioscope r;
    r.Scan("/nonexistent-fscope-path/");
    EXPECT_TRUE(r.FItems.empty());
    EXPECT_EQ(r.FFileCount, 0);
}

TEST(Scan, UnreadableFolderBecomesEmptyFolder) {
    FakeEntrySource src;
    FakeNode* locked = src.root.AddFolder("locked");
    locked->AddFile("secret");
    locked->unreadable = true;
    src.root.AddFile("open");
    TFolioscope r;
    r.SetEntrySource(&src);
    r.Scan(src.rootPath);
    ASSERT_EQ(r.FItems.size(), 2u);
    EXPECT_TRUE(r.FItems[0]->IsFolder());
    EXPECT_TRUE(r.FItems[0]->FItems->empty());
    EXPECT_EQ(r.FFileCount, 1);
}

TEST(Scan, UnreadableFolderOnDiskAsUnprivilegedUser) {
    // Root reads everything, so check the real reader in a child that drops its privileges.
    TempTree t;
    t.File("locked/secret");
    t.File("open/f");
    chmod(t.Path("locked").c_str(), 0700);
    chmod(t.Root().c_str(), 0755);
    chmod(t.Root().substr(0, t.Root().size() - 1).c_str(), 0755);
    if (getuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        TFolioscope r;
        r.Scan(t.Root());
        const TFoldInfo* locked = Child(r.FItems, "locked");
        const TFoldInfo* open = Child(r.FItems, "open");
        bool ok = locked && locked->IsFolder() && locked->FItems->empty() && open &&
                  open->FItems->size() == 1 && r.FFileCount == 1;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Scan, StopKeepsPartialTreeAndDropsTheFetchedEntry) {
    FakeEntrySource src;
    FakeNode* a = src.root.AddFolder("a");
    a->AddFile("a1");
    a->AddFile("a2");
    a->AddFile("a3");
    src.root.AddFile("after");
    TFolioscope r;
    r.SetEntrySource(&src);
    r.SetWalkThreads(1);  // where a stop lands on other threads is a matter of timing
    src.onNext = [&](const std::string& name) {
        if (name == "a2") r.FStop = true;
    };
    r.Scan(src.rootPath);
    ASSERT_EQ(r.FItems.size(), 1u);
    EXPECT_EQ(Names(*r.FItems[0]->FItems), (std::set<std::string>{"a1"}));
    EXPECT_EQ(r.FFileCount, 1);
}

TEST(Scan, ProgressShowsAFolderEnteredSinceItWasLastRead) {
    FakeEntrySource src;
    for (const char* name : {"a", "b", "c"}) src.root.AddFolder(name)->AddFile("f");
    TFolioscope r;
    r.SetEntrySource(&src);
    r.SetWalkThreads(1);
    r.FProgressLabel = std::make_shared<TScanProgress>();
    std::vector<std::string> shown;
    src.onNext = [&](const std::string& name) {
        if (name == "b") shown.push_back(r.FProgressLabel->Folder());  // a poll of the window
    };
    r.Scan(src.rootPath);
    shown.push_back(r.FProgressLabel->Folder());
    // "c" was entered after "b" with no read in between: the record kept "b".
    EXPECT_EQ(shown, (std::vector<std::string>{"/fake/a/", "/fake/b/"}));
}

// The progress window's counts: what the walk met, handed over while it runs (after the next
// poll at the latest) and whole at the end, on one walker thread or several.
TEST(Scan, ProgressCountsTheFilesFoldersAndBytesMet) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        FakeEntrySource src;
        uint64_t bytes = 0;
        for (int d = 0; d < 6; ++d) {
            FakeNode* folder = src.root.AddFolder("d" + std::to_string(d));
            folder->AddFolder("empty");
            for (int f = 0; f < 50; ++f) {
                folder->AddFile("f" + std::to_string(f), 1000 + f);
                bytes += 1000 + f;
            }
        }
        TFolioscope r;
        r.SetEntrySource(&src);
        r.SetWalkThreads(threads);
        r.FProgressLabel = std::make_shared<TScanProgress>();
        std::mutex mutex;
        std::vector<uint64_t> polled;  // entries shown by each poll (made before every entry)
        src.onNext = [&](const std::string&) {
            const TScanCounts counts = r.FProgressLabel->Counts();
            std::lock_guard lock(mutex);
            polled.push_back(counts.files + counts.folders);
        };
        r.Scan(src.rootPath);
        const TScanCounts end = r.FProgressLabel->Counts();
        EXPECT_EQ(end.files, 300u);
        EXPECT_EQ(end.folders, 12u);
        EXPECT_EQ(end.bytes, bytes);
        EXPECT_EQ(end.files, static_cast<uint64_t>(r.FFileCount));
        if (threads != 1) continue;
        // One thread polled before each of its 312 entries: each poll makes the thread hand
        // over at its next entry, so poll k shows the k entries before it.
        ASSERT_EQ(polled.size(), 312u);
        for (size_t k = 0; k < polled.size(); ++k) EXPECT_EQ(polled[k], k) << k;
    }
}

TEST(Scan, MalformedExcludeMaskRaisesAtFirstFile) {
    FakeEntrySource src;
    src.root.AddFolder("only-folders");
    TScanSettings s;
    s.ExFiles = "[oops|";
    {
        TFolioscope r(s);
        r.SetEntrySource(&src);
        EXPECT_NO_THROW(r.Scan(src.rootPath));
    }
    src.root.AddFile("f");
    TFolioscope r(s);
    r.SetEntrySource(&src);
    EXPECT_THROW(r.Scan(src.rootPath), EMaskError);
}

TEST(Scan, TreeDeeperThanAnyPath) {
    // 3,000 levels: far past PATH_MAX and the open-file limit.
    TempTree t;
    int fd = open(t.Root().c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(mkdirat(fd, "level", 0755), 0);
        int next = openat(fd, "level", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    int f = openat(fd, "deepest.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(f, "xyz", 3), 3);
    close(f);
    close(fd);

    auto r = std::make_unique<TFolioscope>();
    r->Scan(t.Root());
    EXPECT_EQ(r->FFolderCount, 3000);
    EXPECT_EQ(r->FFileCount, 1);
    const TFoldInfo* n = r->FItems[0];
    for (int i = 1; i < 3000; ++i) n = (*n->FItems)[0];
    ASSERT_EQ(n->FItems->size(), 1u);
    const TFoldInfo* deepest = (*n->FItems)[0];
    EXPECT_EQ(deepest->FName, "deepest.txt");
    EXPECT_EQ(deepest->FSize, 3);

    // The update keeps what it cannot look up by path (the name is too long), and the tree
    // frees without recursion.
    r->UpdateReport();
    n = r->FItems[0];
    for (int i = 1; i < 3000; ++i) n = (*n->FItems)[0];
    EXPECT_EQ((*n->FItems)[0]->FName, "deepest.txt");
    r->FreeTree();
    EXPECT_TRUE(r->FItems.empty());
}

namespace {
// A canonical text of a whole report: tree in order with every field, then the type totals.
std::string Dump(const TFolioscope& r) {
    std::string out;
    std::vector<std::pair<const TFoldInfo*, int>> stack;
    for (auto it = r.FItems.items().rbegin(); it != r.FItems.items().rend(); ++it)
        stack.push_back({*it, 0});
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        out += std::string(depth, ' ') + n->FName.str() + "|" + n->FTypeName() + "|" +
               std::to_string(n->FImageIndex()) + "|" + std::to_string(n->FSize) + "|" +
               std::to_string(n->AllocSize()) + "|" + std::to_string(n->FAttr) + "|" +
               std::to_string(n->FileCount()) + "|" + std::to_string(n->FModified) + "\n";
        if (n->IsFolder())
            for (auto it = n->FItems->items().rbegin(); it != n->FItems->items().rend(); ++it)
                stack.push_back({*it, depth + 1});
    }
    for (auto& e : r.FExtList)
        out += e->FExt + "|" + e->FTypeName() + "|" + std::to_string(e->FCount) + "|" +
               std::to_string(e->FSize) + "|" + std::to_string(e->FAllocSize) + "\n";
    out += std::to_string(r.FFileCount) + "/" + std::to_string(r.FFolderCount);
    return out;
}
}  // namespace

TEST(Scan, SeveralThreadsGiveExactlyTheOneThreadResult) {
    TempTree t;
    const char* exts[] = {".c", ".C", ".txt", ".TXT", ".Txt", "", ".jpg", ".JPG", ".tar.gz"};
    int made = 0;
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 6; ++b) {
            std::string folder = "d" + std::to_string(a) + "/e" + std::to_string(b) + "/";
            // Later folders meet the upper-case variants first, so threads disagree on
            // which letter case came first unless the merge puts them in walk order.
            for (int f = 0; f < 8; ++f, ++made)
                t.File(folder + "f" + std::to_string(f) + exts[(made * 7 + a) % 9], made % 5000);
        }
    t.Folder("d3/empty");
    std::string single;
    {
        TFolioscope r;
        r.SetWalkThreads(1);
        r.Scan(t.Root());
        single = Dump(r);
    }
    // 8 and 16 bound the count a scan picks by itself on any machine.
    for (unsigned threads : {2u, 4u, 8u, 16u, TTreeWalk::DefaultThreads()}) {
        for (int run = 0; run < 3; ++run) {
            TFolioscope r;
            r.SetWalkThreads(threads);
            r.Scan(t.Root());
            EXPECT_EQ(Dump(r), single) << threads << " threads";
        }
    }
}

TEST(Scan, FoldersHandedToWaitingThreadsGiveTheOneThreadResult) {
    // Entries that take a while to read, as on a cold disk: idle threads are handed subfolders,
    // and the report is still exactly the one-thread report.
    FakeEntrySource src;
    const char* exts[] = {".c", ".C", ".txt", ".TXT", ""};
    int made = 0;
    for (int a = 0; a < 6; ++a) {
        FakeNode* top = src.root.AddFolder("d" + std::to_string(a));
        for (int b = 0; b < 4; ++b) {
            FakeNode* sub = top->AddFolder("e" + std::to_string(b));
            for (int f = 0; f < 5; ++f, ++made)
                sub->AddFile("f" + std::to_string(f) + exts[(made * 3 + a) % 5], made * 100);
            top->AddFile("g" + std::to_string(b) + exts[(a + b) % 5], b);
        }
    }
    std::mutex mutex;
    std::set<std::thread::id> readers;
    src.onNext = [&](const std::string&) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        std::lock_guard lock(mutex);
        readers.insert(std::this_thread::get_id());
    };
    size_t memory = 0;
    auto scan = [&](unsigned threads) {
        TFolioscope r;
        r.SetEntrySource(&src);
        r.SetWalkThreads(threads);
        r.Scan(src.rootPath);
        memory = r.MemoryBytes();
        return Dump(r);
    };
    const std::string single = scan(1);
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned threads : {2u, 8u, 16u}) {
        readers.clear();
        EXPECT_EQ(scan(threads), single) << threads << " threads";
        // The walk starts one thread per processor and adds threads while they wait.
        EXPECT_GT(readers.size(), 1u) << threads << " threads";
        if (threads > processors) {
            EXPECT_GT(readers.size(), processors) << threads << " threads";
        }
        // Each thread's nodes come from blocks of its own: a small tree must not cost a large
        // block per thread that took part.
        EXPECT_LT(memory, readers.size() * (256u << 10)) << threads << " threads";
    }
}
