// The reader: documents of the original format, criteria, the folder test, bad names and
// values, incomplete and deep documents, and stopping.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/ByteCount.h"
#include "engine/ReportXmlReader.h"
#include "platform/DateTimeText.h"
#include "platform/TypeNames.h"
#include "test_xml_support.h"

using namespace fscope;
using namespace fscope::test;

TEST(XmlReader, LoadsAnOriginalFormatDocument) {
    // Bare ampersands, entity text in a name, an exponent size, top-level files left open.
    const std::string doc =
        Document(FileLine("R&D.txt", "Text", "1.5E15", true) + FolderLine("x&amp;y") +
                 FileLine("b.TXT", "Other text") + FileLine("c.log", "Log") + "</Folder>\r\n" +
                 FileLine("noext", "File", "7", true));
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, doc));
    EXPECT_TRUE(report.FLoaded);
    EXPECT_EQ(report.FRootPath, "/data/");
    EXPECT_EQ(report.FClusterSize, 4096u);  // no such volume here
    ASSERT_EQ(report.FItems.size(), 3u);
    const TFoldInfo* top = report.FItems[0];
    EXPECT_EQ(top->FName.view(), "R&D.txt");
    EXPECT_EQ(top->FSize, 1.5e15);
    EXPECT_EQ(top->FAttr, 32u);
    EXPECT_EQ(top->FModified, EncodeDate(2024, 1, 2));
    EXPECT_EQ(top->FAccessed, EncodeDateTime(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(top->FCreated, EncodeDateTime(2023, 12, 31, 23, 59, 59));
    EXPECT_TRUE(top->FOwner().empty());
    const TFoldInfo* folder = report.FItems[1];
    ASSERT_TRUE(folder->IsFolder());
    EXPECT_EQ(folder->FName.view(), "x&y");
    EXPECT_EQ(folder->FAttr, 16u);
    EXPECT_EQ(folder->FileCount(), 2);
    ASSERT_EQ(folder->FItems->size(), 2u);
    EXPECT_EQ((*folder->FItems)[0]->FParent, folder);
    EXPECT_EQ(report.FItems[2]->FParent, nullptr);
    EXPECT_EQ(report.FFileCount, 4);
    EXPECT_EQ(report.FFolderCount, 1);
    // .txt and .TXT share one entry whose type is the first met; the node keeps its own.
    ASSERT_EQ(report.FExtList.size(), 3u);
    const TExtInfo* txt = report.FindExt(".txt");
    EXPECT_EQ(txt->FExt, ".txt");
    EXPECT_EQ(txt->FTypeName(), "Text");
    EXPECT_EQ(txt->FCount, 2);
    EXPECT_EQ(txt->FSize, 1.5e15 + 10);
    EXPECT_EQ(txt->FAllocSize, 8192);
    EXPECT_EQ((*folder->FItems)[0]->FTypeName(), "Other text");
    EXPECT_EQ(report.FindExt("")->FTypeName(), "File");
}

TEST(XmlReader, CustomCriteriaReadBackAndPlainReportsLeaveThemAlone) {
    TFolioscope report;
    const std::string custom =
        "<?xml version=\"1.0\"?><Root><Drive>/d/</Drive><CustScan>1</CustScan>"
        "<Filters FAllFiles=\"0\" FileSize=\"2.5\" FileUnit=\"GB\" FileGLE=\"&lt;\" "
        "DAllFiles=\"0\" DateType=\"LA\" FromDate=\"2020-01-02 10:00:00\" ToDate=\"2020-03-04\" "
        "AAllFiles=\"0\" AArchive=\"1\" AReadOnly=\"1\" ASystem=\"0\" AHidden=\"1\" "
        "Criteria=\"*.a *.b\"/></Root>";
    ASSERT_TRUE(LoadText(report, custom));
    EXPECT_TRUE(report.CustScan);
    EXPECT_FALSE(report.FAllFiles);
    EXPECT_EQ(report.FileSize, 2.5);
    EXPECT_EQ(report.FileUnit, "GB");
    EXPECT_EQ(report.FileGLE, "<");
    EXPECT_FALSE(report.DAllFiles);
    EXPECT_EQ(report.DateType, "LA");
    EXPECT_EQ(report.FromDate, EncodeDate(2020, 1, 2));  // cut to the date
    EXPECT_EQ(report.ToDate, EncodeDate(2020, 3, 4));
    EXPECT_FALSE(report.AAllFiles);
    EXPECT_TRUE(report.AArchive && report.AReadOnly && report.AHidden);
    EXPECT_FALSE(report.ASystem || report.ACompressed || report.AOffline || report.ATemporary);
    EXPECT_EQ(report.Criteria, "*.a *.b");

    TFolioscope plain;
    plain.FileUnit = "MB";
    ASSERT_TRUE(LoadText(plain, Document("")));
    EXPECT_FALSE(plain.CustScan);
    EXPECT_EQ(plain.FileUnit, "MB");
    EXPECT_TRUE(plain.FAllFiles);
}

TEST(XmlReader, TheElementDecidesWhatIsAFolderNotTheType) {
    const std::string doc = Document(FolderLine("f", "Folder") + FileLine("inner", "x") +
                                     "</Folder>\r\n" + FolderLine("g", "Text") + "</Folder>\r\n" +
                                     FileLine("h", "File Folder", "3", true));
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, doc));
    ASSERT_EQ(report.FItems.size(), 3u);
    EXPECT_TRUE(report.FItems[0]->IsFolder());
    EXPECT_EQ(report.FItems[0]->FTypeName(), "Folder");
    EXPECT_TRUE(report.FItems[1]->IsFolder());
    EXPECT_FALSE(report.FItems[2]->IsFolder());
    EXPECT_EQ(report.FullPathOf(report.FItems[2]), "/data/h");
    EXPECT_EQ(report.FullPathOf((*report.FItems[0]->FItems)[0]), "/data/f/inner");
}

// A File's or Folder's Mark attribute marks its entry, wherever it stands among the attributes
// and whatever line the element is on; an unknown name is a reason this program does not know.
TEST(XmlReader, MarkAttributesMarkTheirEntries) {
    const std::string markedFolder =
        "<Folder Name=\"f\" Type=\"File Folder\" Alloc=\"4096\" Mark=\"Unreadable\">"
        "<Attr>16</Attr><LAD Low=\"2024-01-02\"/><LMD Low=\"2024-01-02\"/>"
        "<CreaD Low=\"2024-01-02\"/>\r\n</Folder>\r\n";
    const std::string plain = FileLine("plain");
    std::string pattern = FileLine("pattern");
    pattern.insert(pattern.find("/>"), " Mark=\"ExcludedPattern\"");
    std::string later = FileLine("later");
    later.insert(later.find(" Type="), " Mark=\"SomeLaterReason\"");
    std::string empty = FileLine("empty");
    empty.insert(empty.find("/>"), " Mark=\"\"");
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, Document(markedFolder + plain + pattern + later + empty)));
    ASSERT_EQ(report.FItems.size(), 5u);
    const auto markOf = [&](size_t i) {
        const TEntryMark* mark = report.Marks().Of(report.FItems[i]);
        return mark ? static_cast<int>(*mark) : -1;
    };
    EXPECT_EQ(markOf(0), static_cast<int>(TEntryMark::Unreadable));
    EXPECT_EQ(report.FItems[0]->FItems->OwnAlloc(), 4096);
    EXPECT_EQ(markOf(1), -1);
    EXPECT_EQ(markOf(2), static_cast<int>(TEntryMark::ExcludedPattern));
    EXPECT_EQ(markOf(3), static_cast<int>(TEntryMark::ExcludedOther));
    EXPECT_EQ(markOf(4), -1);
    EXPECT_EQ(report.Marks().size(), 3u);
}

// Every case must fail with a message containing `needle` and leave the report empty.
TEST(XmlReader, BadDocumentsFailClearlyAndLeaveNoHalfReport) {
    const std::string good = FileLine("ok.txt");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Document(good + FileLine("")), "invalid name"},
        {Document(good + FileLine("..")), "invalid name \"..\""},
        {Document(good + FileLine(".")), "invalid name"},
        {Document(good + FolderLine("a/b") + "</Folder>"), "invalid name \"a/b\""},
        {Document(good + FileLine("nul&#0;x")), "invalid name"},
        {Document(good + "<File Type=\"x\"/>"), "invalid name"},
        {Document(good + "<File Name=\"a\"/><Attr>3x</Attr>"), "'3x' is not a valid integer"},
        {Document(good + "<File Name=\"a\"/><Size File=\"\" Alloc=\"0\"/>"), "not a valid number"},
        {Document(good + "<File Name=\"a\"/><Size File=\"1\" Alloc=\"-4\"/>"),
         "not a valid number"},
        {Document(good + "<File Name=\"a\"/><Size File=\"nan\" Alloc=\"0\"/>"),
         "not a valid number"},
        {Document(good + "<File Name=\"a\"/><LMD Low=\"2024-13-01\"/>"), "not a valid date"},
        // The last date read is kept: texts of its length that differ still fail.
        {Document(good + "<LAD Low=\"2024-01-0x\"/>"), "'2024-01-0x' is not a valid date"},
        {Document(good + "<LAD Low=\"2023-12-31 23:59:60\"/>"), "not a valid date"},
        {Document(good + "<LAD/>"), "'' is not a valid date"},
        {Document(good + "<File Name=\"a\"/><Size File=\"+5\" Alloc=\"0\"/>"),
         "not a valid number"},
        {Document(good + "<Filters CustScan=\"1\" FileSize=\"\"/>"), "not a valid number"},
        // Sizes past 64 bits, as digits and otherwise.
        {Document(FileLine("a", "Text", "18446744073709551616")), "too large for a size"},
        {Document(FileLine("a", "Text", "1.8446744073709552e19")), "too large for a size"},
        {Document(FileLine("a", "Text", "1.7976931348623157e308")), "too large for a size"},
        {Document(good + "<Drive>/other/</Drive>"), "names two folders"},
        {Document(good, "relative/path/"), "no valid folder"},
        {Document(good, "C:\\"), "no valid folder"},
        {"<Root>" + good + "</Root>", "names no folder"},
        {Document(good + FolderLine("open")), "incomplete"},
        {Document(good).substr(0, Document(good).size() - 9), "incomplete"},
        {Document(good).substr(0, 200), "ends inside a tag"},
        {Document(good + "</Folder>"), "never opened"},
        {Document(good + "<File Name=\"abc"), "ends inside"},
        {"", "incomplete"},
    };
    for (const auto& [doc, needle] : cases) {
        TFolioscope report;
        try {
            LoadText(report, doc);
            ADD_FAILURE() << "loaded: " << doc;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(needle), std::string::npos)
                << e.what() << "\nfor: " << doc;
        }
        EXPECT_TRUE(report.FItems.empty());
        EXPECT_TRUE(report.FExtList.empty());
        EXPECT_FALSE(report.FLoaded);
        EXPECT_TRUE(report.FRootPath.empty());
    }
}

// Every whole number of 64 bits loads as the byte count the scan would hold for it.
TEST(XmlReader, SizesUpToTwoToTheSixtyFourLoadAsByteCounts) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"9223372036854774784", 0x1.fffffffffffffp62},  // the largest double below 2^63
        {"9223372036854775807", 0x1p63},
        {"9223372036854775808", 0x1p63},
        {"9.223372036854776e+18", 0x1p63},
        {"9223372036854777856", 0x1.0000000000001p63},
        {"18446744073709549568", kMaxByteCount},
        {"18446744073709551615", kMaxByteCount},  // its nearest double, 2^64, is beyond 64 bits
    };
    for (const auto& [text, size] : cases) {
        TFolioscope report;
        ASSERT_TRUE(
            LoadText(report, Document(FileLine("a", "Text", text) + FileLine("b", "Text", text))))
            << text;
        EXPECT_EQ(report.FItems[0]->FSize, size) << text;
        EXPECT_EQ(report.FExtList[0]->FSize, 2 * size) << text;  // a sum, not wrapped
    }
}

// A repeated Size replaces the file's size, and the type total follows the file, also after a
// huge first size (taking it back out of the sum would lose the small ones beside it).
TEST(XmlReader, RepeatedSizeKeepsTypeTotalsEqualToTheFiles) {
    const std::string doc = Document(
        FileLine("a.txt", "Text", "10") + "<Size File=\"7\" Alloc=\"8192\"/>" +
        FileLine("b.txt", "Text", "5") + "<Size File=\"3\" Alloc=\"0\"/>" +
        "<Size File=\"2\" Alloc=\"1\"/>" + FileLine("c.txt", "Text", "9223372036854774784") +
        "<Size File=\"5\" Alloc=\"0\"/>");
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, doc));
    ASSERT_EQ(report.FExtList.size(), 1u);
    EXPECT_EQ(report.FItems[0]->FSize, 7);
    EXPECT_EQ(report.FItems[1]->FSize, 2);
    EXPECT_EQ(report.FItems[2]->FSize, 5);
    EXPECT_EQ(report.FExtList[0]->FSize, 14);
    EXPECT_EQ(report.FExtList[0]->FAllocSize, 8193);
}

// A document whose tree outgrows the memory there is fails early, with the report left empty;
// with its length known the load stops from a projection, long before the limit is reached.
TEST(XmlReader, ALoadBeyondTheMemoryLimitFailsEarly) {
    std::string body;
    const int files = 60000;  // about 1.5 MB of document
    for (int i = 0; i < files; ++i) body += "<File Name=\"f" + std::to_string(i) + "\"/>";
    const std::string doc = Document(body);
    const auto partsBeforeFailing = [&](TLoadLimits limits) {
        TFolioscope report;
        int parts = 0;
        report.FMessagePump = [&] { ++parts; };
        TXmlTokenizer tokenizer = TXmlTokenizer::FromText(doc);
        try {
            LoadFromXml(report, tokenizer, limits);
            ADD_FAILURE() << "loaded";
        } catch (const EReportFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("Not enough memory to load"), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(report.FItems.empty());
        EXPECT_TRUE(report.FExtList.empty());
        return parts;
    };
    // The tree itself outgrows the limit.
    EXPECT_LT(partsBeforeFailing({.memoryBytes = 1u << 20, .documentBytes = 0}), files / 2);
    // The claimed length (a terabyte) shows the whole would not fit, after a megabyte read.
    EXPECT_LT(partsBeforeFailing({.memoryBytes = 64u << 20, .documentBytes = 1ull << 40}), files);
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, doc));  // within the machine's memory it loads
    EXPECT_EQ(report.FFileCount, files);

    // Lines in the writer's layout (read whole, not part by part) are held to the limit too.
    std::string lines;
    for (int i = 0; i < files; ++i) lines += FileLine("f" + std::to_string(i));
    TFolioscope linesReport;
    TXmlTokenizer tokenizer = TXmlTokenizer::FromText(Document(lines));
    EXPECT_THROW(LoadFromXml(linesReport, tokenizer, {.memoryBytes = 1u << 20}),
                 EReportFormatError);
    EXPECT_TRUE(linesReport.FItems.empty());
}

namespace {
// Loads `doc` on `budget`; the error's text, or "" when it loaded.
std::string LoadError(const std::string& doc, TMemoryBudget& budget, TFolioscope& report) {
    TXmlTokenizer tokenizer = TXmlTokenizer::FromText(doc);
    try {
        LoadFromXml(report, tokenizer, {.budget = &budget});
    } catch (const ELoadMemoryError& e) {
        EXPECT_TRUE(report.FItems.empty());
        EXPECT_TRUE(report.FExtList.empty());
        return e.what();
    }
    return "";
}

// `files` files, each of an extension and a type name of its own, `tag` making the names new
// to the process-wide type table; about 420 bytes of tables per file beside a small tree.
std::string ManyTypes(int files, const std::string& tag) {
    std::string body;
    for (int i = 0; i < files; ++i)
        body += FileLine("f." + tag + std::to_string(i),
                         tag + std::to_string(i) + std::string(200, 't'));
    return Document(body);
}
}  // namespace

// The type entries and type names count as the tree does: a load whose tables outgrow the
// budget fails, where its tree alone would fit many times.
TEST(XmlReader, TypeTablesCountTowardTheMemoryBudget) {
    const std::string doc = ManyTypes(20000, "tables");
    TMemoryBudget budget({4u << 20, "allowed by the test"});
    TFolioscope report;
    const std::string error = LoadError(doc, budget, report);
    EXPECT_NE(error.find("Not enough memory to load the disk report"), std::string::npos) << error;
    EXPECT_NE(error.find("more than the 4 MB allowed by the test"), std::string::npos) << error;
    EXPECT_EQ(budget.Used(), 0u);  // a failed load gives its charge back

    TMemoryBudget roomy({64u << 20, "allowed by the test"});
    EXPECT_EQ(LoadError(doc, roomy, report), "");
    EXPECT_EQ(report.FExtList.size(), 20000u);
    EXPECT_GT(roomy.Used(), 4u << 20);  // a loaded report stays charged
}

// Two loads on one budget (fscopecmd /C): each fits alone, both together do not, and the
// message names what the other holds.
TEST(XmlReader, LoadsSharingABudgetCountEachOther) {
    const std::string first = ManyTypes(3000, "sharedA"), second = ManyTypes(3000, "sharedB");
    TMemoryBudget budget({5u << 20, "allowed by the test"});
    TFolioscope older, newer;
    EXPECT_EQ(LoadError(first, budget, older), "");
    const std::string error = LoadError(second, budget, newer);
    EXPECT_NE(error.find("other reports being loaded hold"), std::string::npos) << error;
    TMemoryBudget alone({5u << 20, "allowed by the test"});
    EXPECT_EQ(LoadError(second, alone, newer), "");
}

// A few long parts grow memory as fast as many short ones: the check runs by bytes read too.
TEST(XmlReader, FewLongNamesAreHeldToTheBudget) {
    std::string body;
    for (int i = 0; i < 200; ++i) body += FileLine(std::to_string(i) + std::string(100000, 'n'));
    TMemoryBudget budget({4u << 20, "allowed by the test"});
    TFolioscope report;
    EXPECT_NE(LoadError(Document(body), budget, report), "");
}

// A type name longer than any this program writes fails the load, read part by part or as a
// line of the writer's layout; the longest allowed loads.
TEST(XmlReader, OverlongTypeNamesFailTheLoad) {
    for (const size_t length : {kMaxTypeNameBytes, kMaxTypeNameBytes + 1}) {
        SCOPED_TRACE(length);
        for (const std::string& line : {FileLine("a.txt", std::string(length, 'T')),
                                        FolderLine("d", std::string(length, 'F')) + "</Folder>"}) {
            TFolioscope report;
            if (length <= kMaxTypeNameBytes) {
                EXPECT_TRUE(LoadText(report, Document(line)));
                continue;
            }
            try {
                LoadText(report, Document(line));
                ADD_FAILURE() << "loaded";
            } catch (const EReportFormatError& e) {
                EXPECT_NE(std::string(e.what()).find("type name of 256 bytes"), std::string::npos)
                    << e.what();
            }
            EXPECT_TRUE(report.FItems.empty());
        }
    }
}

// Memory the system refuses ends the load with the clear message, not "std::bad_alloc".
TEST(XmlReader, RefusedMemoryIsTheClearMessage) {
    const std::string doc = Document(FileLine("a.txt") + FileLine("b.txt"));
    size_t served = 0;
    TXmlTokenizer tokenizer(
        [&](char* buffer, size_t size) -> size_t {
            if (served == doc.size()) throw std::bad_alloc();
            const size_t n = std::min(size, doc.size() - served);
            std::memcpy(buffer, doc.data() + served, n);
            served += n;
            return n;
        },
        TXmlTokenizer::kDefaultMaxPart, 16);
    TFolioscope report;
    try {
        LoadFromXml(report, tokenizer, {.memoryBytes = 1u << 30});
        ADD_FAILURE() << "loaded";
    } catch (const ELoadMemoryError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Not enough memory to load the disk report: the system refused"),
                  std::string::npos)
            << what;
        EXPECT_NE(what.find("1024 MB allowed by the load's memory limit"), std::string::npos)
            << what;
    }
    EXPECT_TRUE(report.FItems.empty());
}

// A suffix longer than kMaxExtBytes is no type: its files count with those of no extension,
// so distinct long suffixes add no type entries.
TEST(XmlReader, LongSuffixesAreNoExtension) {
    const std::string longest = "." + std::string(kMaxExtBytes - 1, 'x');
    std::string body = FileLine("a.txt") + FileLine("b" + longest) + FileLine("plain");
    for (int i = 0; i < 50; ++i)
        body += FileLine("c." + std::string(kMaxExtBytes, 'y') + std::to_string(i));
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, Document(body)));
    std::vector<std::string> exts;
    for (const auto& info : report.FExtList)
        exts.push_back(info->FExt + ":" + std::to_string(info->FCount));
    EXPECT_EQ(exts, (std::vector<std::string>{".txt:1", longest + ":1", ":51"}));
}

TEST(XmlReader, DetailsBeforeAnyItemAndUnknownElementsAreIgnored) {
    const std::string doc = Document(
        "<Attr>5</Attr><Size File=\"1\" Alloc=\"1\"/><LAD Low=\"x\"/>"
        "<Unknown a=\"b\">text</Unknown><!-- c -->" +
        FileLine("a.txt"));
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, doc));
    ASSERT_EQ(report.FItems.size(), 1u);
    EXPECT_EQ(report.FItems[0]->FAttr, 32u);
}

TEST(XmlReader, DeepNestingNeedsNoRecursion) {
    const int depth = 100000;
    std::string body;
    body.reserve(depth * 40);
    for (int i = 0; i < depth; ++i) body += "<Folder Name=\"d\" Type=\"File Folder\">";
    body += FileLine("leaf.txt");
    for (int i = 0; i < depth; ++i) body += "</Folder>";
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, Document(body)));
    const TFoldInfo* node = report.FItems[0];
    int levels = 1;
    while ((*node->FItems)[0]->IsFolder()) {
        node = (*node->FItems)[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(report.FFolderCount, depth);
    // The writer walks it back without recursion too.
    EXPECT_GT(SaveText(report).size(), static_cast<size_t>(depth) * 100);
}

TEST(XmlReader, StopEndsTheLoadWithAnEmptyReport) {
    std::string body;
    for (int i = 0; i < 1000; ++i) body += FileLine("f" + std::to_string(i) + ".txt");
    TFolioscope report;
    int parts = 0;
    report.FMessagePump = [&] {
        if (++parts == 500) report.FStop = true;
    };
    EXPECT_FALSE(LoadText(report, Document(body)));
    EXPECT_FALSE(report.FLoaded);
    EXPECT_TRUE(report.FItems.empty());
    EXPECT_TRUE(report.FExtList.empty());
}

TEST(XmlReader, FixedIconIndicesWithSIcons) {
    TFolioscope report(TScanSettings{"", "", "1"});
    ASSERT_TRUE(LoadText(report, Document(FolderLine("d") + FileLine("a.zzz") + "</Folder>")));
    EXPECT_EQ(report.FItems[0]->FImageIndex(), 3);
    EXPECT_EQ((*report.FItems[0]->FItems)[0]->FImageIndex(), 6);
    EXPECT_EQ(report.FExtList[0]->FImageIndex, 6);
}

// A date of the same day as the one before takes that day's value over: the result must still
// be the general conversion's, and a bad time after a good one of that day must still fail.
TEST(XmlReader, DatesOfOneDayReadAsTheGeneralConversion) {
    const auto line = [](const std::string& name, const std::string& accessed) {
        return "<File Name=\"" + name + "\" Type=\"T\"/><Attr>0</Attr><LAD Low=\"" + accessed +
               "\"/><LMD Low=\"2024-01-02\"/><CreaD Low=\"2024-01-02\"/>"
               "<Size File=\"1\" Alloc=\"1\"/><Owner Name=\"\" Domain=\"\"/>\r\n";
    };
    std::vector<std::string> good = {
        "2024-02-29 00:00:00", "2024-02-29 23:59:59", "2024-02-29",
        "2024-02-29 12:34:56", "1899-12-30 00:00:01", "1899-12-29 23:59:59",
        "1601-01-01 00:00:00", "9999-12-31 23:59:59", "9999-12-31"};
    // Many days met in turn, then again in the other order: a day remembered from earlier must
    // be that day's value, whichever days came between.
    std::vector<std::string> days;
    for (int k = 0; k < 40; ++k) {
        char text[20];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d 0%d:00:00", 1990 + k, k % 12 + 1,
                      k % 28 + 1, k % 10);
        days.push_back(text);
    }
    good.insert(good.end(), days.begin(), days.end());
    good.insert(good.end(), days.rbegin(), days.rend());
    std::string body;
    for (size_t i = 0; i < good.size(); ++i) body += line("f" + std::to_string(i), good[i]);
    TFolioscope report;
    ASSERT_TRUE(LoadText(report, Document(body)));
    for (size_t i = 0; i < good.size(); ++i)
        EXPECT_EQ(report.FItems[i]->FAccessed, *TextToDateTime(good[i])) << good[i];

    for (const char* time : {"24:00:00", "23:60:00", "23:59:60", "2x:00:00", "23-59-59",
                             "23:59:5\"", "23:59 59", "+1:00:00"}) {
        const std::string bad = std::string("2024-02-29 ") + time;
        TFolioscope failing;
        EXPECT_THROW(LoadText(failing, Document(line("a", "2024-02-29 01:00:00") + line("b", bad))),
                     EReportFormatError)
            << bad;
    }
}
