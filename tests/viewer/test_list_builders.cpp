// File lists: every report row opens a list of exactly the files it counts; the special lists
// by key with their titles and messages; the list of a folder path; the display order.
#include <gtest/gtest.h>

#include <map>

#include "engine/TextHelpers.h"
#include "reports/Compare.h"
#include "reports/ReportFixture.h"
#include "reports/Reports.h"
#include "viewer/ListBuilders.h"
#include "viewer/ViewOrder.h"

namespace fscope {
namespace {

using testing::NamesOf;
using testing::TFileSpec;
using testing::TTree;

// kNow is 09:30 on the first day of a year, so "today", "yesterday" and "last month" each cross a
// different boundary: stamps[0] is earlier today, stamps[1] is one second before midnight
// yesterday, and last month is December of the year before.
const TDateTime kNow = EncodeDateTime(2024, 1, 1, 9, 30, 0);  // New Year's Day

// Files with sizes at the range edges, stamps around month and year ends, every attribute.
class ListBuildersTest : public ::testing::Test {
protected:
    // Each file's shape comes from its index through separate cycles. i % 4 picks the folder, so
    // the top level, Data, Data2 and Data/sub/deeper each hold 15 files. The cycles of 8 sizes, 11
    // attributes, 9 names and 4 owners produce the counts the tests expect. For example, sizes[0]
    // = 0 lands on i = 0, 8, ..., 56, which gives eight zero-size files.
    ListBuildersTest() {
        // 16383 and 16384 sit one byte apart. 1099511627776 is exactly 1 TB and the next value is
        // one byte more. 524288000 is exactly the 500 MB big-file threshold set below.
        const double sizes[] = {0,         16383, 16384, 1048576, 1099511627776.0, 1099511627777.0,
                                524288000, 7};
        // Besides the day, month and year boundaries around kNow, stamps[6] lies after kNow and
        // stamps[7] is invalid. Modified and accessed reuse the same stamps shifted by 3 and 5, so
        // each date basis sees them on different files.
        const TDateTime stamps[] = {
            EncodeDateTime(2024, 1, 1, 0, 10, 0),   EncodeDateTime(2023, 12, 31, 23, 59, 59),
            EncodeDateTime(2023, 12, 25, 12, 0, 0), EncodeDateTime(2023, 11, 30, 1, 0, 0),
            EncodeDateTime(2023, 7, 1, 12, 0, 0),   EncodeDateTime(2022, 1, 1, 0, 0, 0),
            EncodeDateTime(2024, 1, 20, 18, 0, 0),  kInvalidDateTime};
        const uint32_t attrs[] = {0, 0x1, 0x2, 0x4, 0x20, 0x21, 0x80, 0x800, 0x1000, 0x100, 0x2000};
        // Names come from i % 9, and 60 = 6 * 9 + 6. So names 0 to 5 occur seven times and names 6
        // to 8 six times. For example, d.jpg and e.Jpg have seven files each, 14 together.
        const char* names[] = {"a.TXT", "b.txt", "c.log", "README",  "d.jpg",
                               "e.Jpg", "f.tmp", "g.",    "h.tar.gz"};
        // Owners follow i % 4 just as folders do. So every "root" file is at the top level, every
        // "Root" file is in Data and every empty owner is in Data/sub/deeper, with 15 files per
        // owner.
        const char* ownerNames[] = {"root", "Root", "alice", ""};
        TFoldInfo* data = t.Folder(nullptr, "Data");
        TFoldInfo* data2 = t.Folder(nullptr, "Data2");
        TFoldInfo* deep = t.Folder(t.Folder(data, "sub"), "deeper");
        TFoldInfo* folders[] = {nullptr, data, data2, deep};
        for (int i = 0; i < 60; ++i) {
            TFileSpec s;
            s.size = sizes[i % 8];
            s.attr = attrs[i % 11];
            s.created = stamps[i % 8];
            s.modified = stamps[(i + 3) % 8];
            s.accessed = stamps[(i + 5) % 8];
            TFoldInfo* f = t.File(folders[i % 4], names[i % 9], s);
            f->SetOwner(ownerNames[i % 4], "host");
        }
        // 500 MB is 524288000 bytes, exactly sizes[6]. BIG counts 21 files: i % 8 equal to 4, 5 or
        // 6, seven each. That shows a file at the threshold itself counts.
        options.Reginfo.BigFileSize = "500";
        options.Reginfo.BigFileUnit = "MB";
        options.Reginfo.OldFilesDType = "Modified";
        options.Reginfo.OldFilesTime = "3";
        options.Reginfo.OldFilesUnit = "Months";
        // "Backup" shares "*.tmp" with the earlier "Junk": its row counts only its "*.gz" files.
        custTypes = {{"Text", "*.txt *.LOG"},
                     {"Pictures", "*.JPG"},
                     {"Junk", "*.tmp"},
                     {"Backup", "*.tmp *.gz"}};
        // Reports and lists both read time from kNow, so date rows and date lists agree on what
        // today is.
        env.now = [] { return kNow; };
        env.newOwnerLookup = [] {  // nothing readable: the stored owners stay
            return TOwnerLookup(
                [](const std::string&, uint32_t) { return std::optional<TOwnerRecord>(); });
        };
        // The cache path is the deeper folder, so NETTEMP lists exactly its 15 files.
        env.internetCachePath = [] { return std::string("/r/Data/sub"); };
        env.typeInfo = [](std::string_view) { return TShellTypeInfo{"T", 0}; };
        // The list builders get the same clock and cache path as the reports; otherwise a row and
        // its list could be computed against different days or folders.
        listEnv.now = env.now;
        listEnv.internetCachePath = env.internetCachePath;
        reports = std::make_unique<TReports>(options, custTypes, env);
        // root is the scope given to every list builder below. A default TReportScope{} in its
        // place yields Kind::Nothing instead of a list.
        root = ReportScope(1, t.report.get(), nullptr);
        reports->SetScope(root);
    }

    // The list holds exactly as many files, of exactly the total size, as the row counts.
    template <class Record>
    void ExpectSameFiles(const Record& row, const TFileList& list) {
        // Every size is a whole number, and the sum of at most 60 of them stays far below 2^53. So
        // the double sum is exact and can be compared with EXPECT_EQ.
        double size = 0;
        for (const TFoldInfo* f : list.files) size += f->FSize;
        EXPECT_EQ(static_cast<int>(list.files.size()), row.FCount) << list.title;
        EXPECT_EQ(size, row.FSize) << list.title;
    }

    TTree t;
    TOptions options;
    TCustTypeList custTypes;
    TReportEnvironment env;
    TListEnvironment listEnv;
    std::unique_ptr<TReports> reports;
    TReportScope root;
};

TEST_F(ListBuildersTest, EveryReportRowListsExactlyTheFilesItCounts) {
    reports->LoadAttrReport(true);
    reports->LoadSizeReport(true);
    reports->LoadOwnerReport(true);
    reports->LoadFileTypesReport(true);
    // Guards against the loops below passing vacuously on an empty report.
    ASSERT_FALSE(reports->SizeList().empty());
    for (const auto& row : reports->AttrList())
        ExpectSameFiles(*row, FilesByAttr(root, row->FName, options));
    for (const auto& row : reports->SizeList())
        ExpectSameFiles(*row, FilesBySize(root, row->FOrder, row->FName, options));
    for (const auto& row : reports->OwnerList())
        ExpectSameFiles(*row, FilesByOwner(root, row->FOwner, options));
    // File type rows are checked by count only, not by total size.
    for (const TExtInfo* row : reports->FileTypeRows()) {
        const TFileList list = FilesByExt(root, row->FExt, options);
        EXPECT_EQ(static_cast<int>(list.files.size()), row->FCount) << row->FExt;
    }
    // The date and time lists are checked for each of the three bases. The titles tested later
    // show basis 0 as created and basis 2 as accessed.
    for (int basis = 0; basis < 3; ++basis) {
        // The done flags are cleared before each load so that the date and time reports are loaded
        // again for this basis.
        options.DateDone = options.TimeDone = false;
        reports->LoadDateReport(basis, true);
        reports->LoadTimeReport(basis, true);
        for (const auto& row : reports->DateList())
            ExpectSameFiles(*row, FilesByDate(root, basis, row->FOrder, row->FName, options, kNow));
        for (const auto& row : reports->TimeList())
            ExpectSameFiles(*row, FilesByTime(root, basis, row->FOrder, row->FName, options));
    }
    reports->LoadSpReport(true);
    // Maps the special report's row names to the keys SpecialFiles takes. Rows not found here are
    // the custom types, looked up by name.
    const std::map<std::string, std::string> keys = {{"Big Size Files", "BIG"},
                                                     {"Oldest Files", "OLD"},
                                                     {"Zero Size Files", "ZFILES"},
                                                     {"Files without Extension", "FILESWE"},
                                                     {"Internet Temporary Files", "NETTEMP"}};
    for (const auto& row : reports->SpList()) {
        auto key = keys.find(row->FName);
        if (key != keys.end()) {
            ExpectSameFiles(*row, SpecialFiles(true, root, key->second, options, listEnv).list);
        } else {
            ExpectSameFiles(*row, CustomTypeRowFiles(root, row->FName, custTypes, options));
        }
    }
    // Five keyed rows plus four custom types make nine rows.
    EXPECT_EQ(reports->SpList().size(), 9u);
    // The custom types report window still lists every file of a type.
    const TFileList backupRow = CustomTypeRowFiles(root, "Backup", custTypes, options);
    const TFileList backupAll = CustomTypeFiles(root, "Backup", "*.tmp *.gz", options);
    // Backup's row drops the f.tmp files that Junk already claims, leaving the six h.tar.gz files
    // (i % 9 == 8). CustomTypeFiles with the full pattern also takes the six f.tmp files, 12 in
    // all.
    EXPECT_EQ(NamesOf(backupRow.files),
              std::vector<std::string>(backupRow.files.size(), "h.tar.gz"));
    EXPECT_GT(backupAll.files.size(), backupRow.files.size());
}

// The order number and name are passed just as the size report's rows carry them.
TEST_F(ListBuildersTest, SizeListsUseTheReportsRangeRule) {
    // A file of exactly 1 TB is in "500 GB..1 TB", one byte more in "more than 1 TB".
    const TFileList tb = FilesBySize(root, 16, "500 GB..1 TB", options);
    ASSERT_FALSE(tb.files.empty());
    // Seven files (i % 8 == 4) have exactly this size, so the range's upper edge is inclusive. The
    // one-byte-larger files must fall in the next row instead.
    for (const TFoldInfo* f : tb.files) EXPECT_EQ(f->FSize, 1099511627776.0);
    for (const TFoldInfo* f : FilesBySize(root, 17, "more than 1 TB", options).files)
        EXPECT_GT(f->FSize, 1099511627776.0);
    EXPECT_EQ(tb.title, "Files with size between 500 GB..1 TB");
}

TEST_F(ListBuildersTest, RowListTitlesAndCaseRules) {
    EXPECT_EQ(FilesByExt(root, ".jpg", options).files.size(), 14u);  // .jpg and .Jpg together
    EXPECT_EQ(FilesByExt(root, ".jpg", options).title, "Files with extension .jpg");
    EXPECT_EQ(FilesByOwner(root, "root", options).files.size(), 15u);  // not "Root"
    EXPECT_EQ(FilesByOwner(root, "root", options).title, "Files of root");
    // The attribute row name becomes the title as it stands. An unknown row name yields an empty
    // list rather than a refusal.
    EXPECT_EQ(FilesByAttr(root, "Hidden Files", options).title, "Hidden Files");
    EXPECT_TRUE(FilesByAttr(root, "Unknown", options).files.empty());
    // The title joins the basis wording with the row name: basis 2 reads "Last Accessed" and basis
    // 0 reads "Created".
    EXPECT_EQ(FilesByDate(root, 2, 0, "Today", options, kNow).title, "Files Last Accessed Today");
    EXPECT_EQ(FilesByDate(root, 0, 1, "Yesterday", options, kNow).title, "Files Created Yesterday");
    EXPECT_EQ(FilesByTime(root, 1, 23, "12 am - 1 am", options).title,
              "Files having file time between 12 am - 1 am");
    // On New Year's Day, yesterday and last month are in December.
    EXPECT_FALSE(FilesByDate(root, 0, 1, "Yesterday", options, kNow).files.empty());
    // stamps[1], one second before midnight, puts created files in Yesterday. The stamps of
    // December 25 and 31 fall in last month.
    EXPECT_FALSE(FilesByDate(root, 0, 5, "Last month", options, kNow).files.empty());
}

TEST_F(ListBuildersTest, SpecialKeysTitlesAndMessages) {
    options.Reginfo.JunkFiles = "*.tmp *.LOG";
    options.Reginfo.ImageFiles = "*.jpg";
    // JUNK gives 13: seven c.log plus six f.tmp, so "*.LOG" matches regardless of case. FILESWE
    // gives 7, the seven README files; the six "g." files are not counted. IMAGE gives the 14 jpg
    // files in either case.
    const std::map<std::string, std::pair<std::string, size_t>> expected = {
        {"JUNK", {"Junk Files", 13}},
        {"ZFILES", {"Zero Size Files", 8}},
        {"TEMP", {"Temporary Files", 0}},
        {"COMPRESSED", {"Compressed Files", 0}},
        {"FILESWE", {"Files without Extension", 7}},
        {"BIG", {"Big Size Files", 21}},
        {"IMAGE", {"Image/Graphics Files", 14}},
        {"ALLFILES", {"All Files (including subfolders files)", 60}},
        {"AUD", {"Audio and Music Files", 0}},
        {"VID", {"Video Files", 0}},
        {"NETTEMP", {"Internet Temporary Files", 15}},
        {"DUPSN", {"Duplicate Files (Same Name)", 60}},
        // No name here comes twice with one size or one creation time.
        {"DUPSS", {"Duplicate Files (Same Name & Size)", 0}},
        {"DUPSD", {"Duplicate Files (Same Name & Date)", 0}},
    };
    // Each key must produce a list. The zero duplicate counts follow from the cycles: a shared
    // name needs i ≡ j mod 9 and a shared size or creation stamp needs i ≡ j mod 8. Together that
    // means i ≡ j mod 72, which no two of 60 files satisfy.
    for (const auto& [key, want] : expected) {
        const TListOutcome out = SpecialFiles(true, root, key, options, listEnv);
        ASSERT_EQ(out.kind, TListOutcome::Kind::Show) << key;
        EXPECT_EQ(out.list.title, want.first) << key;
        EXPECT_EQ(out.list.files.size(), want.second) << key;
    }
    // With false as the first argument the builder gives this message instead of a list.
    const TListOutcome none = SpecialFiles(false, root, "ALLFILES", options, listEnv);
    EXPECT_EQ(none.kind, TListOutcome::Kind::Message);
    EXPECT_EQ(
        none.message,
        "Please search a path from \"File menu -> Start file search command\" first of all !");
    // An empty scope gives Nothing. Keys match only as written in upper case, so "allfiles" also
    // gives Nothing.
    EXPECT_EQ(SpecialFiles(true, TReportScope{}, "ALLFILES", options, listEnv).kind,
              TListOutcome::Kind::Nothing);
    EXPECT_EQ(SpecialFiles(true, root, "allfiles", options, listEnv).kind,
              TListOutcome::Kind::Nothing);

    // BigFileSize that is not a number: the 1 MB default.
    options.Reginfo.BigFileSize = "abc";
    // With the 1 MB default, sizes of 1048576 and above count. That is i % 8 from 3 to 6: 8 + 7 +
    // 7 + 7 = 29 files.
    EXPECT_EQ(SpecialFiles(true, root, "BIG", options, listEnv).list.files.size(), 29u);
    options.Reginfo.OldFilesTime = "abc";
    // An age that cannot be read leaves the old-files list empty instead of falling back to a
    // default.
    EXPECT_TRUE(SpecialFiles(true, root, "OLD", options, listEnv).list.files.empty());
}

TEST_F(ListBuildersTest, AllFilesFromAFolderPath) {
    // The trailing slash keeps Data2 out, since its path starts with "/r/Data" but not "/r/Data/".
    // Data's 15 files plus deeper's 15 give 30.
    const TListOutcome data = AllFilesFrom(true, root, "/r/Data/", options);
    ASSERT_EQ(data.kind, TListOutcome::Kind::Show);
    EXPECT_EQ(data.list.title, "All Files from /r/Data/");
    EXPECT_EQ(data.list.files.size(), 30u);  // Data and its subfolders, not Data2
    for (const TFoldInfo* f : data.list.files)
        EXPECT_TRUE(t.report->GetItemPath(f).starts_with("/r/Data/"));
    EXPECT_EQ(AllFilesFrom(false, root, "/r/Data/", options).message,
              "Please scan the drive/folder first of all !");
    EXPECT_EQ(AllFilesFrom(true, TReportScope{}, "/r/", options).kind, TListOutcome::Kind::Nothing);
    // The walk starts at the selected folder; the path only filters.
    const TReportScope data2 = ReportScope(2, t.report.get(), t.report->FItems[1]);
    // Checks that FItems[1] is Data2, so the scope built from it selects that folder.
    ASSERT_EQ(t.report->FItems[1]->FName.str(), "Data2");
    // The walk is confined to Data2, so filtering it by Data's path leaves nothing. ALLFILES from
    // the same scope returns Data2's 15 files.
    EXPECT_TRUE(AllFilesFrom(true, data2, "/r/Data/", options).list.files.empty());
    EXPECT_EQ(SpecialFiles(true, data2, "ALLFILES", options, listEnv).list.files.size(), 15u);
}

TEST(ViewOrder, ColumnsAndDirection) {
    TTree t;
    TFoldInfo* x = t.Folder(nullptr, "x");
    TFoldInfo* big = t.Folder(nullptr, "B");
    TFoldInfo* f1 = t.File(x, "b.TXT", 30);
    TFoldInfo* f2 = t.File(big, "A.dat", 10);
    TFoldInfo* f3 = t.File(nullptr, "c", 20);
    f1->FModified = 10;
    f2->FModified = 10 + 1e-9;  // less than 1 ms apart: equal
    f3->FModified = 5;
    std::vector<TFoldInfo*> files{f1, f2, f3};
    // The lambda sorts files in place, so each call starts from the order the previous call left.
    auto sorted = [&](int column, int order) {
        SortViewItems(files, *t.report, column, order);
        return NamesOf(files);
    };
    using V = std::vector<std::string>;
    // Names compare without regard to case: "A.dat" < "b.TXT" < "c".
    EXPECT_EQ(sorted(0, 0), (V{"A.dat", "b.TXT", "c"}));
    EXPECT_EQ(sorted(0, 1), (V{"c", "b.TXT", "A.dat"}));
    EXPECT_EQ(sorted(1, 0), (V{"c", "A.dat", "b.TXT"}));  // /r/, /r/B/, /r/x/ without case
    EXPECT_EQ(sorted(1, 1), (V{"b.TXT", "A.dat", "c"}));
    EXPECT_EQ(sorted(2, 0), (V{"c", "A.dat", "b.TXT"}));  // "", .dat, .TXT
    // Size descending: 30, 20, 10.
    EXPECT_EQ(sorted(3, 1), (V{"b.TXT", "c", "A.dat"}));
    EXPECT_EQ(sorted(9, 0), (V{"A.dat", "c", "b.TXT"}));  // /R/B/A.DAT, /R/C, /R/X/B.TXT
    // Modified times 1e-9 days apart compare as equal, and f3's earlier stamp sorts first in
    // ascending order.
    EXPECT_EQ(CompareViewItems(*f1, *f2, *t.report, 5, 0), 0);
    EXPECT_LT(CompareViewItems(*f3, *f1, *t.report, 5, 0), 0);
    EXPECT_GT(CompareViewItems(*f3, *f1, *t.report, 5, 1), 0);
    // An unknown column makes every pair compare equal.
    EXPECT_EQ(CompareViewItems(*f3, *f1, *t.report, 42, 0), 0);
}

// The full-path order places files among folders without joining paths: names that sort around
// a subfolder's "NAME/" ("A-", "A0"), folders differing in letter case, nested blocks.
TEST(ViewOrder, UpperFullPathOrderEqualsJoinedPaths) {
    TTree t;
    std::vector<TFoldInfo*> files;
    // Root files whose upper-cased full paths fall before, on and after the folder prefix "/R/A/".
    // In bytes, '-' (0x2D) < '/' (0x2F) < '0' (0x30), so "/R/A-" < "/R/A/..." < "/R/A0".
    for (const char* name : {"A", "a", "A-", "A0", "AB", "b", "A.", "Q"})
        files.push_back(t.File(nullptr, name, 1));
    TFoldInfo* upper = t.Folder(nullptr, "A");
    TFoldInfo* lower = t.Folder(nullptr, "a");
    TFoldInfo* nested = t.Folder(upper, "Q");
    TFoldInfo* deeper = t.Folder(t.Folder(nullptr, "AB"), "C");
    for (const auto& [folder, name] :
         std::vector<std::pair<TFoldInfo*, const char*>>{{upper, "x"},
                                                         {upper, "-"},
                                                         {upper, "Q-"},
                                                         {upper, "R"},
                                                         {lower, "X"},
                                                         {lower, "y"},
                                                         {lower, "Q"},
                                                         {t.Folder(nullptr, "A-B"), "z"},
                                                         {nested, "k"},
                                                         {deeper, "1"},
                                                         {deeper, "c"}})
        files.push_back(t.File(folder, name, 1));
    // A scrambled start, so the sort (and not the build order) makes the result.
    for (size_t i = 0; i < files.size(); ++i)
        std::swap(files[i], files[(i * 7 + 3) % files.size()]);
    for (int order : {0, 1}) {
        std::vector<TFoldInfo*> expected = files;
        // std::stable_sort keeps the scrambled order for ties, such as "/R/A" from the root files
        // "A" and "a", or "/R/A/X" from x in A and X in a. Comparing whole vectors therefore also
        // requires SortViewItems to keep equal keys in their input order.
        std::stable_sort(expected.begin(), expected.end(), [&](TFoldInfo* a, TFoldInfo* b) {
            const int c = CompareBytes(UpperAscii(t.report->FullPathOf(a)),
                                       UpperAscii(t.report->FullPathOf(b)));
            return (order == 1 ? -c : c) < 0;
        });
        std::vector<TFoldInfo*> sorted = files;
        SortViewItems(sorted, *t.report, 9, order);
        EXPECT_EQ(sorted, expected) << "order " << order;
    }
}

}  // namespace
}  // namespace fscope
