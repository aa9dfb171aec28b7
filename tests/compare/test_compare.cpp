// Comparing two reports: fixture trees scanned, changed on disk and scanned again; every folder's
// figures checked against the reports' own totals, the lists against a path-by-path oracle.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "compare/ChangeText.h"
#include "compare/CompareReports.h"
#include "engine/Folioscope.h"
#include "reports/FolderTotals.h"
#include "support/TempTree.h"

using namespace fscope;

namespace {

// Scans the folder at `path` into a new report and gives the caller ownership. The tests take one
// such report before changing the tree on disk and another after.
std::unique_ptr<TFolioscope> ScanOf(const std::string& path) {
    auto report = std::make_unique<TFolioscope>();
    report->Scan(path);
    return report;
}

// Every entry of a report by full path (folders end in '/'), built the slow way.
struct TEntry {
    // True for folders, so the oracle can tell a file that turned into a folder from one that only
    // changed size.
    bool folder;
    double size, alloc;
    // Recorded with each entry, but the oracle never compares it. Time-only changes therefore fall
    // outside the oracle.
    TDateTime modified;
};
// Walks the report depth first and keys every entry by the full path the report itself gives.
// Since the map assignment overwrites, a path that occurs twice keeps the figures of whichever
// entry comes later in the walk.
void Collect(const TFolioscope& r, const TFoldList& list, std::map<std::string, TEntry>& out) {
    for (const TFoldInfo* node : list) {
        out[r.FullPathOf(node)] = {node->IsFolder(), node->FSize, node->AllocSize(),
                                   node->FModified};
        // Recursing into each folder's items puts every descendant in `out`, not only the top
        // level.
        if (node->IsFolder()) Collect(r, *node->FItems, out);
    }
}

using TFileSet = std::set<std::pair<std::string, TFileChangeKind>>;

// Reduces the tree's file list to a set of (path, kind) pairs. Order is lost, and repeated pairs
// collapse, so comparisons against it check only which changes are listed.
TFileSet FilesOf(const TChangeTree& tree) {
    TFileSet files;
    for (const TFileChange& f : tree.Files()) files.insert({tree.FilePath(f), f.kind});
    return files;
}

// The file changes and changed folders found path by path, independently of the change tree.
struct TOracle {
    TFileSet files;
    std::set<std::string> folders;  // ancestors (within the root) of every change, and the root
};
// Flattens both reports into path maps and compares them path by path. Only paths strictly below
// `root` count, and a change marks all of its folders between the root and itself.
TOracle OracleOf(const TFolioscope& older, const TFolioscope& newer, const std::string& root) {
    std::map<std::string, TEntry> a, b;
    Collect(older, older.FItems, a);
    Collect(newer, newer.FItems, b);
    TOracle oracle;
    // The root is always listed, even when nothing changed; the change tree is expected to keep
    // its root too.
    oracle.folders.insert(root);
    // The search starts at `root.size()`, so slashes inside the root are skipped. Each later slash
    // yields one folder prefix. Example: root "/t/" and path "/t/a/b.txt" give only "/t/a/". For a
    // folder path such as "/t/a/", its own trailing slash marks the folder itself.
    auto mark = [&](const std::string& path) {
        for (size_t slash = path.find('/', root.size()); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            oracle.folders.insert(path.substr(0, slash + 1));
    };
    // Excludes both paths outside the root and the root itself, which is added separately above.
    auto within = [&](const std::string& path) {
        return path.starts_with(root) && path.size() > root.size();
    };
    for (const auto& [path, e] : b) {
        if (!within(path)) continue;
        auto old = a.find(path);
        // A path missing from the older report, or whose kind flipped between file and folder,
        // counts as new. Only files get a file entry, but folders are marked as well.
        if (old == a.end() || old->second.folder != e.folder) {
            if (!e.folder) oracle.files.insert({path, TFileChangeKind::New});
            mark(path);
        } else if (!e.folder && (old->second.size != e.size || old->second.alloc != e.alloc)) {
            // Length decides first, and allocation only when the lengths are equal. So 10→10 bytes
            // with 4096→8192 allocated is Grown, while 10→9 bytes with more allocated is still
            // Shrunk.
            const bool grown = e.size != old->second.size ? e.size > old->second.size
                                                          : e.alloc > old->second.alloc;
            oracle.files.insert({path, grown ? TFileChangeKind::Grown : TFileChangeKind::Shrunk});
            mark(path);
        }
    }
    // This second pass looks only for removals, since size changes of paths in both reports were
    // already recorded in the first pass.
    for (const auto& [path, e] : a) {
        if (!within(path)) continue;
        auto now = b.find(path);
        if (now == b.end() || now->second.folder != e.folder) {
            if (!e.folder) oracle.files.insert({path, TFileChangeKind::Removed});
            mark(path);
        }
    }
    return oracle;
}

// Every folder of the tree holds the totals each report gives for it, and its changed files are
// the tree's files that name it.
void ExpectFiguresMatchTheReports(const TChangeTree& tree, const TFolioscope& older,
                                  const TFolioscope& newer) {
    // A null node means the folder is missing from that report, which gives zero totals. The
    // exception is a root that stands for the report's whole top-level list; it has no node of its
    // own, so that list is used instead.
    auto totalsOf = [](const TFolioscope& r, const TFoldInfo* node, bool topLevel) {
        if (!node && !topLevel) return TFolderTotals{};
        return FolderTotals(node ? *node->FItems : r.FItems);
    };
    const auto& folders = tree.Folders();
    for (uint32_t i = 0; i < folders.size(); ++i) {
        const TFolderChange& f = folders[i];
        const bool root = f.parent == kNoFolder;
        // Only the root can be top level, only if it exists in the older report, and only if that
        // report was scanned at the tree's own root path. When one report's root lies above the
        // other's, the root is an ordinary folder inside the wider report.
        const bool olderTop =
            root && f.presence != TFolderPresence::OnlyNewer && older.FRootPath == tree.RootPath();
        const bool newerTop =
            root && f.presence != TFolderPresence::OnlyOlder && newer.FRootPath == tree.RootPath();
        const TFolderTotals then = totalsOf(older, f.older, olderTop);
        const TFolderTotals now = totalsOf(newer, f.newer, newerTop);
        const std::string path = tree.FolderPath(i);
        EXPECT_EQ(f.then.size, then.size) << path;
        EXPECT_EQ(f.then.alloc, then.alloc) << path;
        EXPECT_EQ(f.then.files, then.files) << path;
        EXPECT_EQ(f.then.folders, then.folders) << path;
        EXPECT_EQ(f.now.size, now.size) << path;
        EXPECT_EQ(f.now.alloc, now.alloc) << path;
        EXPECT_EQ(f.now.files, now.files) << path;
        EXPECT_EQ(f.now.folders, now.folders) << path;
        // Each folder's changed files must sit in one contiguous run of the file list, and every
        // file in that run must name this folder back.
        for (uint32_t k = f.firstFile; k < f.firstFile + f.fileCount; ++k)
            EXPECT_EQ(tree.Files()[k].folder, i);
        if (!root) {
            EXPECT_LT(f.parent, i) << "parents come first";
        }
    }
    // The root's counts must account for every file listed, so no file is listed without being
    // counted, or counted twice.
    EXPECT_EQ(tree.Files().size(),
              static_cast<size_t>(tree.Root().changes.newFiles + tree.Root().changes.removedFiles +
                                  tree.Root().changes.ChangedFiles()));
}

std::set<std::string> FolderPathsOf(const TChangeTree& tree) {
    std::set<std::string> paths;
    for (uint32_t i = 0; i < tree.Folders().size(); ++i) paths.insert(tree.FolderPath(i));
    return paths;
}

// The children links reach every folder of the tree exactly once, in the tree's order.
void ExpectChildLinksWalkTheTree(const TChangeTree& tree) {
    // An iterative preorder walk from the root at index 0. It checks each child's parent link
    // along the way and records the visiting order.
    std::vector<uint32_t> order;
    std::vector<uint32_t> stack{0};
    while (!stack.empty()) {
        const uint32_t i = stack.back();
        stack.pop_back();
        order.push_back(i);
        std::vector<uint32_t> children;
        for (uint32_t c = tree.Folders()[i].firstChild; c != kNoFolder;
             c = tree.Folders()[c].nextSibling) {
            EXPECT_EQ(tree.Folders()[c].parent, i);
            children.push_back(c);
        }
        // Children are pushed in reverse so the first sibling is popped next. The walk then
        // follows sibling order, which must equal the array order 0…n-1.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    std::vector<uint32_t> all(tree.Folders().size());
    for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_EQ(order, all);
}

}  // namespace

TEST(CompareReports, ChangesBetweenTwoScansOfAChangedTree) {
    test::TempTree t;
    t.File("keep/same.txt", 100);
    t.File("keep/deep/er/still.bin", 5000);
    t.File("grow/log.txt", 10);
    t.File("shrink/big.dat", 9000);
    t.File("gone/a.txt", 1);
    t.File("gone/sub/b.txt", 2);
    t.File("moved/m1.txt", 30);
    t.File("moved/inner/m2.txt", 40);
    // Removed at 189 and recreated as a folder at 190, so its path shows up once as a removed file
    // and once as a folder.
    t.File("swap/thing", 7);          // a file that becomes a folder
    t.File("swap/other/x.txt", 8);    // a folder that becomes a file
    t.File("case/README", 11);        // joined by "Readme": two files
    t.File("bytes/caf\xe9.txt", 12);  // a name that is not UTF-8, grown later
    t.File("touch/t.txt", 13);
    t.File("gone-file.txt", 14);
    t.Folder("empty-vanishing");
    // Only the modified time of this file differs between the two scans; its size stays the same,
    // so it must come out as TimeOnly.
    t.SetTimes("touch/t.txt", 1600000000);
    const auto older = ScanOf(t.Root());

    t.File("grow/log.txt", 5000);
    t.File("shrink/big.dat", 100);
    t.File("added/new1.txt", 3);
    t.File("added/deep/new2.txt", 4);
    t.File("keep/new-beside.txt", 6);
    test::RemoveTree(t.Path("gone"));
    std::remove(t.Path("gone-file.txt").c_str());
    // Comparison goes by path, so the moved folder's files come out removed at their old paths and
    // new at their new ones, not as moves.
    ASSERT_EQ(rename(t.Path("moved").c_str(), t.Path("keep/deep/moved").c_str()), 0);
    std::remove(t.Path("swap/thing").c_str());
    t.File("swap/thing/inside.txt", 70);
    test::RemoveTree(t.Path("swap/other"));
    t.File("swap/other", 80);
    // "README" stays in place, so "Readme" is a separate entry and the only change in `case/`.
    t.File("case/Readme", 15);
    t.File("bytes/caf\xe9.txt", 1200);
    t.File("bytes/\xff\xfe", 1);
    t.SetTimes("touch/t.txt", 1700000000);
    // Empty folders hold no files, so only the folder counts show that this one went away and
    // `empty-appearing` came.
    rmdir(t.Path("empty-vanishing").c_str());
    t.Folder("empty-appearing");
    const auto newer = ScanOf(t.Root());

    const TChangeTree tree = CompareReports(*older, *newer);
    EXPECT_EQ(tree.RootPath(), t.Root());
    const std::string r = t.Root();
    using K = TFileChangeKind;
    const TFileSet expected = {
        {r + "grow/log.txt", K::Grown},
        {r + "shrink/big.dat", K::Shrunk},
        {r + "added/new1.txt", K::New},
        {r + "added/deep/new2.txt", K::New},
        {r + "keep/new-beside.txt", K::New},
        {r + "gone/a.txt", K::Removed},
        {r + "gone/sub/b.txt", K::Removed},
        {r + "gone-file.txt", K::Removed},
        {r + "moved/m1.txt", K::Removed},
        {r + "moved/inner/m2.txt", K::Removed},
        {r + "keep/deep/moved/m1.txt", K::New},
        {r + "keep/deep/moved/inner/m2.txt", K::New},
        {r + "swap/thing", K::Removed},
        {r + "swap/thing/inside.txt", K::New},
        {r + "swap/other/x.txt", K::Removed},
        {r + "swap/other", K::New},
        {r + "case/Readme", K::New},
        {r + "bytes/caf\xe9.txt", K::Grown},
        {r + "bytes/\xff\xfe", K::New},
        {r + "touch/t.txt", K::TimeOnly},
    };
    EXPECT_EQ(FilesOf(tree), expected);

    const TOracle oracle = OracleOf(*older, *newer, tree.RootPath());
    // Leaves out the one TimeOnly entry, since the oracle compares only sizes and presence.
    TFileSet sizeChanges;  // the oracle sees sizes and presence only
    for (const auto& entry : expected)
        if (entry.second != K::TimeOnly) sizeChanges.insert(entry);
    EXPECT_EQ(oracle.files, sizeChanges);
    std::set<std::string> folders = oracle.folders;
    // The oracle cannot see a time-only change, but the tree still lists the folder that holds
    // one.
    folders.insert(r + "touch/");
    EXPECT_EQ(FolderPathsOf(tree), folders);
    EXPECT_TRUE(folders.count(r + "empty-vanishing/") && folders.count(r + "empty-appearing/"));
    EXPECT_FALSE(folders.count(r + "keep/deep/er/")) << "unchanged folders are left out";

    ExpectFiguresMatchTheReports(tree, *older, *newer);
    ExpectChildLinksWalkTheTree(tree);
    const TChangeCounts& c = tree.Root().changes;
    // The nine new files are new1, new2, new-beside, both moved files, `swap/thing/inside.txt`,
    // `swap/other`, `case/Readme` and the second file in `bytes/`. The seven removed ones are a,
    // b, gone-file, the two old moved paths, `swap/thing` and `x.txt`.
    EXPECT_EQ(c.newFiles, 9);
    EXPECT_EQ(c.removedFiles, 7);
    EXPECT_EQ(c.grownFiles, 2);
    EXPECT_EQ(c.shrunkFiles, 1);
    EXPECT_EQ(c.timeOnlyFiles, 1);
    // New: added, added/deep, keep/deep/moved, its inner, swap/thing, empty-appearing.
    EXPECT_EQ(c.newFolders, 6);
    // Removed: gone, gone/sub, moved, moved/inner, swap/other, empty-vanishing.
    EXPECT_EQ(c.removedFolders, 6);
}

// One report covers the whole tree and the other only `sub/`. The comparison must restrict itself
// to `sub/`, whichever of the two is older.
TEST(CompareReports, OneRootBelowTheOtherComparesTheCommonSubtree) {
    test::TempTree t;
    t.File("top.txt", 1);
    t.File("sub/a.txt", 10);
    t.File("sub/in/b.txt", 20);
    const auto whole = ScanOf(t.Root());
    t.File("sub/a.txt", 15);
    t.File("sub/c.txt", 5);
    // `top.txt` lies outside `sub/`, which the narrower report cannot see, so this change must not
    // appear.
    t.File("top.txt", 99);  // outside the common subtree: not seen
    const auto part = ScanOf(t.Path("sub/"));
    const std::string r = t.Root();

    // Both orders must give the same root, `sub/`, and figures that agree with the oracle.
    for (const bool wholeIsOlder : {true, false}) {
        const TFolioscope& older = wholeIsOlder ? *whole : *part;
        const TFolioscope& newer = wholeIsOlder ? *part : *whole;
        const TChangeTree tree = CompareReports(older, newer);
        EXPECT_EQ(tree.RootPath(), r + "sub/");
        ExpectFiguresMatchTheReports(tree, older, newer);
        const TOracle oracle = OracleOf(older, newer, tree.RootPath());
        EXPECT_EQ(FilesOf(tree), oracle.files);
        EXPECT_EQ(FolderPathsOf(tree), oracle.folders);
        // The whole scan saw 2 files in `sub/` (a.txt and in/b.txt), and the later `sub/` scan saw
        // 3 (a, c, in/b), making 5 in either order.
        EXPECT_EQ(tree.Root().then.files + tree.Root().now.files, 5);
    }

    // The containing report has no such folder: everything below the root counts as new.
    test::RemoveTree(t.Path("sub"));
    const auto without = ScanOf(t.Root());
    // The wider report no longer has `sub/`, so the root exists only in the newer report, with all
    // three of its files counted as new.
    const TChangeTree tree = CompareReports(*without, *part);
    EXPECT_EQ(tree.Root().presence, TFolderPresence::OnlyNewer);
    EXPECT_EQ(tree.Root().changes.newFiles, 3);
    EXPECT_EQ(tree.Root().now.files, 3);
    EXPECT_EQ(tree.Root().then.files, 0);
}

TEST(CompareReports, RefusesReportsOfUnrelatedFoldersAndCustomAgainstNormal) {
    test::TempTree t;
    t.File("a/x.txt", 1);
    t.File("ab/y.txt", 1);
    const auto a = ScanOf(t.Path("a/"));
    const auto ab = ScanOf(t.Path("ab/"));
    // "a/" is a string prefix of "ab/" without being its folder, so the two have no common
    // subtree. The error message must name the offending path.
    try {
        CompareReports(*a, *ab);
        FAIL() << "a/ and ab/ share only a prefix of their names";
    } catch (const ECompareError& e) {
        EXPECT_NE(std::string(e.what()).find(t.Path("ab/")), std::string::npos) << e.what();
    }
    // A report that was never scanned cannot be compared either.
    EXPECT_THROW(CompareReports(TFolioscope{}, *a), ECompareError);

    // Builds a report of only the entries that match `criteria`.
    auto custom = [&](const char* criteria) {
        auto report = std::make_unique<TFolioscope>();
        report->Criteria = criteria;
        report->CustScan = true;
        report->CustomScan(t.Root());
        return report;
    };
    const auto normal = ScanOf(t.Root());
    // A filtered report against a full one is refused in either order, and so are two filters with
    // different criteria.
    EXPECT_THROW(CompareReports(*custom("*.txt"), *normal), ECompareError);
    EXPECT_THROW(CompareReports(*normal, *custom("*.txt")), ECompareError);
    EXPECT_THROW(CompareReports(*custom("*.txt"), *custom("*.doc")), ECompareError);
    // Two scans with the same criteria compare normally. Nothing changed, so only the root folder
    // is listed.
    const TChangeTree same = CompareReports(*custom("*.txt"), *custom("*.txt"));
    EXPECT_FALSE(same.Root().changes.Any());
    EXPECT_EQ(same.Folders().size(), 1u);
    EXPECT_TRUE(same.Files().empty());
}

// Files built in memory: what counts as a change of a file present in both reports.
TEST(CompareReports, FileChangeKinds) {
    struct Case {
        const char* what;
        double size, alloc, newSize, newAlloc;
        double secondsLater;
        std::optional<TFileChangeKind> kind;
        bool olderTimeUnknown = false, newerTimeUnknown = false;
    };
    using K = TFileChangeKind;
    const Case cases[] = {
        {"same", 10, 4096, 10, 4096, 0, std::nullopt},
        {"a fraction of a second (a saved report keeps whole seconds)", 10, 4096, 10, 4096, 0.4,
         std::nullopt},
        {"a second later", 10, 4096, 10, 4096, 1, K::TimeOnly},
        {"grown", 10, 4096, 11, 4096, 0, K::Grown},
        {"shrunk although later", 10, 4096, 9, 4096, 60, K::Shrunk},
        {"same length, more on disk", 10, 4096, 10, 8192, 0, K::Grown},
        {"same length, less on disk", 10, 8192, 10, 4096, 0, K::Shrunk},
        // An ncdu export made without -e knows no times: an unknown time is no change.
        {"time not known before", 10, 4096, 10, 4096, 0, std::nullopt, true, false},
        {"time not known after", 10, 4096, 10, 4096, 0, std::nullopt, false, true},
        {"time not known, grown", 10, 4096, 12, 4096, 0, K::Grown, true, true},
    };
    for (const Case& c : cases) {
        TFolioscope older, newer;
        // Equal root paths make the two reports directly comparable, with no subtree to find.
        older.FRootPath = newer.FRootPath = "/r/";
        TFoldInfo* a = older.NewFile(nullptr, "f");
        TFoldInfo* b = newer.NewFile(nullptr, "f");
        a->FSize = c.size;
        a->SetAllocSize(c.alloc);
        b->FSize = c.newSize;
        b->SetAllocSize(c.newAlloc);
        // Times count in days, so seconds are divided by 86400. A 0.4 s shift must not register,
        // while a full second gives TimeOnly.
        a->FModified = 45000.5;  // whole seconds: as read from a saved report
        b->FModified = 45000.5 + c.secondsLater / 86400.0;
        // `kInvalidDateTime` marks an unknown time. Per the table, it never causes a change by
        // itself, but a size change still shows.
        if (c.olderTimeUnknown) a->FModified = kInvalidDateTime;
        if (c.newerTimeUnknown) b->FModified = kInvalidDateTime;
        const TChangeTree tree = CompareReports(older, newer);
        // A case with no kind expects no file entry at all, not an entry of some neutral kind.
        if (!c.kind) {
            EXPECT_TRUE(tree.Files().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(tree.Files().size(), 1u) << c.what;
        EXPECT_EQ(tree.Files()[0].kind, *c.kind) << c.what;
        EXPECT_EQ(tree.FilePath(tree.Files()[0]), "/r/f") << c.what;
    }
}

// A file with several names counts at its first name in scan order: when that name goes, or a
// new name comes before it, its sizes move to another folder in which nothing changed. That
// folder is listed all the same, so the rows add up to the total.
TEST(CompareReports, FoldersWhoseLinkedFileMovedItsSizeAreListed) {
    struct TName {
        const char* folder;
        const char* name;
        uint64_t inode;  // 0: a file of one name
    };
    struct Case {
        const char* what;
        std::vector<TName> older, newer;
        double bChange;  // the counted change of folder b, where no entry changed
    };
    // In the first case, x and y share inode 7 in the older report, so their 10000 bytes count at
    // a/x. In the newer report y stands alone, so b gains +10000 although nothing in b changed.
    // The second case is the same in reverse, giving -10000.
    const Case cases[] = {
        {"the counted name deleted",
         {{"a", "x", 7}, {"b", "y", 7}},
         {{"a", "", 0}, {"b", "y", 0}},
         +10000},
        {"a name added before it",
         {{"a", "", 0}, {"b", "y", 0}},
         {{"a", "x", 7}, {"b", "y", 7}},
         -10000},
    };
    // A TName with an empty name makes its folder only. The hard links are counted once all names
    // are recorded, so the first recorded name of each inode is the counted one.
    const auto reportOf = [](const std::vector<TName>& names) {
        auto r = std::make_unique<TFolioscope>();
        r->FRootPath = "/r/";
        for (const TName& n : names) {
            TFoldInfo* folder = r->NewFolder(nullptr, n.folder);
            if (!*n.name) continue;
            TFoldInfo* file = r->NewFile(folder, n.name);
            file->SetFileSizes(10000, 12288);
            if (n.inode) r->Links().Record(file, {1, n.inode});
        }
        CountHardLinks(*r);
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto older = reportOf(c.older), newer = reportOf(c.newer);
        const TChangeTree tree = CompareReports(*older, *newer);
        ExpectFiguresMatchTheReports(tree, *older, *newer);
        EXPECT_EQ(FolderPathsOf(tree), (std::set<std::string>{"/r/", "/r/a/", "/r/b/"}));
        // The direct children's size changes must add up to the root's, which is why b has to be
        // listed even though none of its entries changed.
        double rows = 0;
        for (uint32_t child = tree.Root().firstChild; child != kNoFolder;
             child = tree.Folders()[child].nextSibling)
            rows += tree.Folders()[child].SizeChange();
        EXPECT_EQ(rows, tree.Root().SizeChange());
        for (const TFolderChange& folder : tree.Folders())
            if (folder.Name() == "b") {
                EXPECT_EQ(folder.SizeChange(), c.bChange);
                // Allocation moves together with length, 12288 per 10000 bytes: +10000 gives
                // +12288.
                EXPECT_EQ(folder.AllocChange(), c.bChange / 10000 * 12288);
                // b has no counted entry change, yet `Changed()` must still report it because its
                // totals moved.
                EXPECT_FALSE(folder.changes.Any());
                EXPECT_TRUE(folder.Changed());
            }
    }
}

// Names that repeat within one folder pair by position: the first two "twice" files match, and the
// third is new with size 3.
TEST(CompareReports, RepeatedNamesFromADocumentPairUpInOrder) {
    TFolioscope older, newer;
    older.FRootPath = newer.FRootPath = "/r/";
    for (double size : {1.0, 2.0}) older.NewFile(nullptr, "twice")->FSize = size;
    for (double size : {1.0, 2.0, 3.0}) newer.NewFile(nullptr, "twice")->FSize = size;
    const TChangeTree tree = CompareReports(older, newer);
    ASSERT_EQ(tree.Files().size(), 1u);
    EXPECT_EQ(tree.Files()[0].kind, TFileChangeKind::New);
    EXPECT_EQ(tree.Files()[0].SizeNow(), 3.0);
}

// However often a name repeats, the k-th entry of a name and kind in the older folder pairs with
// the k-th in the newer one; files and folders of that name pair apart.
TEST(CompareReports, ManyRepeatedNamesPairUpInOrder) {
    constexpr int kCount = 160000;
    constexpr int kGrown = 70000;
    TFolioscope older, newer;
    older.FRootPath = newer.FRootPath = "/r/";
    std::vector<TFoldInfo*> olderFolders, newerFolders;
    for (int i = 0; i < kCount; ++i) {
        older.NewFile(nullptr, "a")->FSize = i;
        newer.NewFile(nullptr, "a")->FSize = i == kGrown ? i + 5 : i;
        // A folder "a" is added whenever i is a multiple of 40000, which gives four folders in
        // each report, interleaved among the files.
        if (i % 40000 == 0) {
            olderFolders.push_back(older.NewFolder(nullptr, "a"));
            newerFolders.push_back(newer.NewFolder(nullptr, "a"));
        }
    }
    newer.NewFile(nullptr, "a")->FSize = kCount;  // one more file "a" in the newer report
    // The older report gets a fifth folder "a" that has no partner, while the newer report gets a
    // 160001st file "a".
    older.NewFolder(nullptr, "a");                // one more folder "a" in the older report
    newer.NewFile(newerFolders[1], "x")->FSize = 1;

    const TChangeTree tree = CompareReports(older, newer);
    using K = TFileChangeKind;
    std::vector<std::tuple<K, double, double>> files;
    for (const TFileChange& f : tree.Files()) files.emplace_back(f.kind, f.SizeThen(), f.SizeNow());
    const std::vector<std::tuple<K, double, double>> expected = {
        {K::Grown, kGrown, kGrown + 5}, {K::New, 0, kCount}, {K::New, 0, 1}};
    EXPECT_EQ(files, expected);
    // Only the second folder "a" changed, since it gained x. The unpartnered fifth older folder is
    // listed as OnlyOlder.
    ASSERT_EQ(tree.Folders().size(), 3u);  // the root, the second folder "a", the extra one
    EXPECT_EQ(tree.Folders()[1].older, olderFolders[1]);
    EXPECT_EQ(tree.Folders()[1].newer, newerFolders[1]);
    EXPECT_EQ(tree.Folders()[2].presence, TFolderPresence::OnlyOlder);
    EXPECT_EQ(tree.Root().changes.removedFolders, 1);
    // kCount files plus the extra file "a" and x make kCount + 2.
    EXPECT_EQ(tree.Root().now.files, kCount + 2);
}
