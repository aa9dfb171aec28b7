// Scan -> save -> load gives the same report: names with every awkward byte, empty folders,
// huge sizes, every attribute bit, marks, and custom reports with every criterion.

#include <gtest/gtest.h>

#include <cstdint>

#include "FakeEntrySource.h"
#include "engine/ByteCount.h"
#include "engine/ReportArchive.h"
#include "support/TempTree.h"
#include "test_xml_support.h"

using namespace fscope;
using namespace fscope::test;

namespace {

// Every byte a POSIX name may hold, plus texts that look like markup or references.
std::vector<std::string> AwkwardNames() {
    std::vector<std::string> names;
    for (int c = 1; c < 256; ++c) {
        if (c == '/' || c == '.') continue;
        names.push_back("b" + std::string(1, static_cast<char>(c)) + "b.e" +
                        std::string(1, static_cast<char>(c)));
    }
    for (const char* n :
         {"&amp;", "&#38;", "&lt;x&gt;", "a&b", "\"q\"", "<File Name=\"x\"/>", " lead", "trail ",
          "two  spaces", "\t", "\n", "\r\n", "]]>", "...", ".hidden", "-->"})
        names.emplace_back(n);
    names.push_back(std::string(254, 'L'));  // 255 with the prefix some copies get
    return names;
}

std::string ArchiveIn(const TempTree& tree) { return tree.Path("out/snap.mxf"); }

void SaveAndLoad(const TFolioscope& original, TFolioscope& loaded, const std::string& archive) {
    SaveReportArchive(original, archive);
    ASSERT_TRUE(LoadReportArchive(loaded, archive));
    EXPECT_EQ(loaded.FFileName, archive);
    EXPECT_TRUE(loaded.FLoaded);
    EXPECT_EQ(loaded.FFileCount, original.FFileCount);
    EXPECT_EQ(loaded.FFolderCount, original.FFolderCount);
}

}  // namespace

TEST(XmlRoundTrip, ScannedTreeWithAwkwardNamesSurvivesByteForByte) {
    TempTree tree;
    tree.Folder("out");
    // The root itself has awkward bytes too, including runs of spaces.
    const std::string rootName = "r &amp; \"<>\t  x  ";
    const std::vector<std::string> names = AwkwardNames();
    for (size_t i = 0; i < names.size(); ++i) {
        tree.File(rootName + "/" + names[i], i * 37);
        tree.Folder(rootName + "/dir " + names[i % 20] + "/" + names[i]);  // empty folders
        tree.File(rootName + "/dir " + names[i % 20] + "/f" + names[i], i);
    }
    tree.SetTimes(rootName + "/" + names[0], 1700000000);

    TFolioscope scanned;
    scanned.Scan(tree.Path(rootName + "/"));
    ASSERT_EQ(scanned.FItems.size(), names.size() + 20);
    // Values no real file here has: a size beyond 2^53 and every attribute bit.
    TFoldInfo* big = scanned.FItems[0];
    TExtInfo* bigType = scanned.FindExt(big->FExt());
    bigType->FSize += 1234567890123456789.0 - big->FSize;
    bigType->FAllocSize += 1234567890123456789.0 - big->AllocSize();
    big->SetFileSizes(1234567890123456789.0, 1234567890123456789.0);
    big->FAttr = 0xFFFFFFFFu;

    TFolioscope loaded;
    SaveAndLoad(scanned, loaded, ArchiveIn(tree));
    ExpectSameReport(scanned, loaded);
    EXPECT_EQ(loaded.FItems[0]->FSize, 1234567890123456789.0);
    EXPECT_EQ(loaded.FItems[0]->FAttr, 0xFFFFFFFFu);
    // Paths built from the loaded nodes name the real files.
    for (const TFoldInfo* node : loaded.FItems)
        EXPECT_EQ(access(loaded.FullPathOf(node).c_str(), F_OK), 0) << node->FName.str();
}

// Marks of every kind on files and folders, at the top and below, beside a folder's own blocks
// and a hard link, come back from an archive; unmarked entries stay unmarked. (A scan marks
// nothing itself: the marks are set as a loaded ncdu export holds them.)
TEST(XmlRoundTrip, MarksOfEveryKindSurviveSaveAndLoad) {
    FakeEntrySource source;
    source.root.AddFolder("locked")->unreadable = true;
    source.root.AddFolder("mnt");
    source.root.AddFile("skipped.tmp", 0);
    FakeNode* deep = source.root.AddFolder("deep");
    deep->AddFolder("proc");
    deep->AddFile("other", 0);
    deep->AddFile("kept", 10);
    deep->AddFolder("excluded")->AddFile("inside", 5);
    TFolioscope report;
    report.SetEntrySource(&source);
    report.Scan(source.rootPath);
    ASSERT_EQ(report.FItems.size(), 4u);
    TFoldInfo* deepNode = report.FItems[3];
    const TFoldList& deepItems = *deepNode->FItems;
    ASSERT_EQ(deepItems.size(), 4u);
    report.FItems[1]->FItems->SetOwnAlloc(8192);  // Alloc and Mark on one line
    report.Links().Record(deepItems[2], {1, 2});
    const std::pair<TFoldInfo*, TEntryMark> marks[] = {
        {report.FItems[0], TEntryMark::Unreadable},
        {report.FItems[1], TEntryMark::OtherFileSystem},
        {report.FItems[2], TEntryMark::ExcludedPattern},
        {deepItems[0], TEntryMark::KernelFileSystem},
        {deepItems[1], TEntryMark::ExcludedOther},
        {deepItems[3], TEntryMark::ExcludedPattern},
    };
    for (const auto& [node, mark] : marks) report.Marks().Set(node, mark);

    TempTree tree;
    TFolioscope loaded;
    SaveAndLoad(report, loaded, tree.Path("snap.mxf"));
    ExpectSameReport(report, loaded);  // marks included
    EXPECT_EQ(loaded.Marks().size(), std::size(marks));
    EXPECT_EQ(loaded.FItems[1]->FItems->OwnAlloc(), 8192);
    EXPECT_EQ(loaded.Links().size(), 1u);
    // The lines of marked entries are read part by part, the others straight from the buffer:
    // both ways give one report.
    TFolioscope partByPart;
    TXmlTokenizer tokenizer = TXmlTokenizer::FromText(SaveText(report));
    ASSERT_TRUE(LoadFromXml(partByPart, tokenizer, {.partByPart = true}));
    ExpectSameReport(loaded, partByPart);
}

TEST(XmlRoundTrip, CustomReportKeepsEveryCriterion) {
    TempTree tree;
    tree.Folder("out");
    tree.File("src/a.doc", 5000);
    tree.File("src/b.txt", 10);
    tree.Folder("src/empty");
    TFolioscope custom;
    FillCriteria(custom);
    custom.CustomScan(tree.Path("src/"));
    ASSERT_EQ(custom.FItems.size(), 2u);  // the folder and a.doc

    TFolioscope loaded;
    SaveAndLoad(custom, loaded, ArchiveIn(tree));
    ExpectSameReport(custom, loaded);
    ExpectSameCriteria(custom, loaded);

    // The loaded report updates like the original: the custom scan runs again with them.
    loaded.Rescan();
    ExpectSameReport(custom, loaded);
}

// Files of 2^63 - 1 bytes (a sparse file's most), 2^63 and 2^64 - 1 bytes, and two of them in
// one folder: the scan and the update hold byte counts the document stores and the reader takes
// back, and type totals past 2^64 do not wrap.
TEST(XmlRoundTrip, FilesNearTwoToTheSixtyFourBytesSurviveScanUpdateSaveAndLoad) {
    FakeEntrySource source;
    source.root.AddFile("largest.img", INT64_MAX);
    source.root.AddFile("half.img", uint64_t{1} << 63);
    FakeNode* all = source.root.AddFile("all.img", UINT64_MAX);
    FakeNode* two = source.root.AddFolder("two");
    two->AddFile("a.img", INT64_MAX);
    FakeNode* b = two->AddFile("b.img", 1);
    TFolioscope report;
    report.SetEntrySource(&source);
    report.Scan(source.rootPath);
    ASSERT_EQ(report.FFileCount, 5);

    auto expectRoundTrip = [&](double allSize, double bSize) {
        SCOPED_TRACE(bSize);
        EXPECT_EQ(report.FItems[2]->FSize, allSize);
        EXPECT_EQ(report.FItems[2]->AllocSize(), allSize);
        EXPECT_EQ((*report.FItems[3]->FItems)[1]->FSize, bSize);
        TFolioscope loaded;
        ASSERT_TRUE(LoadText(loaded, SaveText(report)));
        ExpectSameReport(report, loaded);
        for (const TFoldInfo* node : {report.FItems[0], report.FItems[1]}) {
            EXPECT_EQ(node->FSize, 0x1p63);
            EXPECT_EQ(node->AllocSize(), 0x1p63);
        }
        EXPECT_GE(loaded.FindExt(".img")->FSize, 2.5 * 0x1p64);  // the files' sum, unwrapped
    };
    expectRoundTrip(kMaxByteCount, 1);
    // The update reads the sizes again: a file grows to 2^64 - 1 bytes, another shrinks to 2^63.
    b->size = UINT64_MAX;
    all->size = uint64_t{1} << 63;
    report.UpdateReport();
    expectRoundTrip(0x1p63, kMaxByteCount);
}
