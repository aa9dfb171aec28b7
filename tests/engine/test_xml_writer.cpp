// The document the writer produces, line for line, and its escaping and number forms.

#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ByteCount.h"
#include "engine/ReportArchive.h"
#include "engine/ReportXmlWriter.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/XmlTokenizer.h"
#include "support/TempTree.h"
#include "test_xml_support.h"

using namespace fscope;
using fscope::test::SaveText;

// A report with no nodes and no custom scan gives exactly these six lines, each ended by CR LF.
// The root path goes into Drive unchanged and Filters is written empty.
TEST(XmlWriter, EmptyScannedReportIsSixLines) {
    TFolioscope report;
    report.FRootPath = "/data/";
    EXPECT_EQ(
        SaveText(report),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>\r\n<Drive>/data/</Drive>\r\n"
        "<CustScan>0</CustScan>\r\n<Filters />\r\n</Root>\r\n");
}

// The expected document pins two shapes of file line. A top-level file opens File and never closes
// it. The file inside a folder self-closes its File tag before Attr. Folder lines close only
// through their own Folder line.
TEST(XmlWriter, WritesFolderBlocksAndBothFileLineForms) {
    TFolioscope report;
    report.FRootPath = "/data/";
    const TDateTime noon = EncodeDateTime(2024, 5, 6, 12, 30, 15);
    const TDateTime midnight = EncodeDateTime(2024, 5, 7, 0, 0, 0);
    // Every node gets the same three times. noon has a time of day and midnight has none, so LMD
    // shows a bare date while LAD and CreaD carry the time.
    auto fill = [&](TFoldInfo* n, const char* type, uint32_t attr) {
        n->SetType(type, 1);
        n->FAttr = attr;
        n->FAccessed = noon;
        n->FModified = midnight;
        n->FCreated = noon;
    };
    // A nullptr parent puts the node at the top level, before the root's closing tag. In this tree
    // each level comes out in the order the nodes were made.
    TFoldInfo* top = report.NewFile(nullptr, "a.txt");
    fill(top, "Text", 32);
    top->SetFileSizes(4096, 4096);
    top->SetOwner("ann", "host");
    TFoldInfo* folder = report.NewFolder(nullptr, "docs");
    fill(folder, "File Folder", 16);
    TFoldInfo* inner = report.NewFolder(folder, "empty");
    // The high bit makes Attr print as a signed 32-bit number: 0x80000010 is 2147483664, and minus
    // 2^32 that gives -2147483632.
    fill(inner, "Folder", 0x80000010u);
    TFoldInfo* nested = report.NewFile(folder, "a.txt");
    fill(nested, "Text", 32);
    // Zero sizes still produce a Size element. A file whose owner was never set gets an Owner
    // element with empty Name and Domain.
    nested->SetFileSizes(0, 0);

    const std::string times =
        "<LAD Low=\"2024-05-06 12:30:15\"/><LMD Low=\"2024-05-07\"/><CreaD Low=\"2024-05-06 "
        "12:30:15\"/>";
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>\r\n<Drive>/data/</Drive>\r\n"
        "<CustScan>0</CustScan>\r\n<Filters />\r\n"
        "<File Name=\"a.txt\" Type=\"Text\"><Attr>32</Attr>" +
        times +
        "<Size File=\"4096\" Alloc=\"4096\"/><Owner Name=\"ann\" Domain=\"host\"/>\r\n"
        "<Folder Name=\"docs\" Type=\"File Folder\"><Attr>16</Attr>" +
        times +
        "\r\n"
        "<Folder Name=\"empty\" Type=\"Folder\"><Attr>-2147483632</Attr>" +
        times +
        "\r\n"
        "</Folder>\r\n"
        "<File Name=\"a.txt\" Type=\"Text\"/><Attr>32</Attr>" +
        times +
        "<Size File=\"0\" Alloc=\"0\"/><Owner Name=\"\" Domain=\"\"/>\r\n"
        "</Folder>\r\n</Root>\r\n";
    EXPECT_EQ(SaveText(report), expected);
}

TEST(XmlWriter, TimesWithinOneRoundedSecondKeepTheirOwnTruncatedTexts) {
    // 12:30:15.7 and 12:30:16.2 round to the same second but show two different ones.
    TFolioscope report;
    report.FRootPath = "/data/";
    const TDateTime base = EncodeDateTime(2024, 5, 6, 12, 30, 15);
    for (const double fraction : {0.7, 1.2}) {
        TFoldInfo* file = report.NewFile(nullptr, "f");
        // Seconds become a TDateTime day fraction by dividing by 86400. The texts drop the
        // fraction, so 15.7 s gives 15 and 16.2 s gives 16.
        const TDateTime time = base + fraction / 86400.0;
        file->FAccessed = time;
        file->FModified = time;
        file->FCreated = time;
    }
    const std::string text = SaveText(report);
    EXPECT_NE(text.find("<LMD Low=\"2024-05-06 12:30:15\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<LMD Low=\"2024-05-06 12:30:16\"/>"), std::string::npos) << text;
}

// Every time reads as its own text, however the writer's recent texts are reused: repeated
// values, seconds that share a slot, values that are no real time, a year too long for a slot.
TEST(XmlWriter, EveryTimeIsWrittenAsItsOwnText) {
    const TDateTime noon = EncodeDateTime(2024, 5, 6, 12, 30, 15);
    const TDateTime slotMate = noon + 1024.0 / 86400.0;  // 1024 seconds later
    // Two NaNs, the invalid marker, a repeated huge negative day, an infinity, a half-second
    // offset and both signed zeros are mixed in with ordinary repeats. Any text kept from one
    // value must not be reused for a different one.
    const std::vector<TDateTime> values = {noon,
                                           noon,
                                           slotMate,
                                           noon,
                                           std::nan(""),
                                           std::nan(""),
                                           kInvalidDateTime,
                                           -1.0e11 + 0.5,
                                           -1.0e11 + 0.5,
                                           HUGE_VAL,
                                           noon + 0.5 / 86400.0,
                                           slotMate,
                                           0.0,
                                           -0.0,
                                           noon};
    TFolioscope report;
    report.FRootPath = "/data/";
    std::string expected;
    // Each file takes a window of three values, so every value lands in each of the LAD, LMD and
    // CreaD places. Fifteen values give thirteen files. The expected text comes from
    // DateTimeToText, so the writer must agree with it value by value.
    for (size_t i = 0; i + 2 < values.size(); ++i) {
        TFoldInfo* file = report.NewFile(nullptr, "f");
        file->FAccessed = values[i];
        file->FModified = values[i + 1];
        file->FCreated = values[i + 2];
        expected += "<LAD Low=\"" + DateTimeToText(values[i]) + "\"/><LMD Low=\"" +
                    DateTimeToText(values[i + 1]) + "\"/><CreaD Low=\"" +
                    DateTimeToText(values[i + 2]) + "\"/>|";
    }
    std::string written;
    const std::string text = SaveText(report);
    // Each file line is cut from its LAD element up to the Size element that follows it. A '|'
    // separates files so the comparison shows where two texts differ.
    for (size_t at = text.find("<LAD "); at != std::string::npos; at = text.find("<LAD ", at + 1))
        written += text.substr(at, text.find("<Size", at) - at) + "|";
    EXPECT_EQ(written, expected);
}

// With criteria set, CustScan becomes 1 and Filters carries every criterion as an attribute in a
// fixed order. A criterion's text is escaped once, so "&amp;" inside it shows as "&amp;amp;".
// ACompressed does not appear in the document.
TEST(XmlWriter, CustomReportWritesEveryCriterionInOrder) {
    TFolioscope report;
    report.FRootPath = "/d/";
    test::FillCriteria(report);
    report.ACompressed = true;  // not part of the document
    const std::string text = SaveText(report);
    EXPECT_NE(text.find("<CustScan>1</CustScan>\r\n<Filters FAllFiles=\"0\" FileSize=\"1.5\" "
                        "FileUnit=\"KB\" FileGLE=\"&gt;=\" DAllFiles=\"0\" DateType=\"LC\" "
                        "FromDate=\"2000-02-29\" ToDate=\"2099-01-01\" AAllFiles=\"0\" "
                        "AArchive=\"1\" AReadOnly=\"0\" ASystem=\"0\" AHidden=\"0\" "
                        "Criteria=\"*.doc &quot;*&amp;amp;*&quot; &lt;x&gt;\"/>\r\n"),
              std::string::npos)
        << text;
}

// Attribute and content escaping agree on every case but one. '&', quotes, angle brackets and
// bytes up to 0x1F, plus 0x7F, become references, while bytes from 0x80 up pass through. Only
// content turns a leading, trailing or second consecutive space into &#32;.
TEST(XmlWriter, EscapesEveryAwkwardByteAndReadsBackExactly) {
    struct Case {
        std::string raw, attribute, content;
    };
    const std::vector<Case> cases = {
        {"a&amp;b", "a&amp;amp;b", "a&amp;amp;b"},
        {"q\"<t>", "q&quot;&lt;t&gt;", "q&quot;&lt;t&gt;"},
        {"tab\there\nnl\r", "tab&#9;here&#10;nl&#13;", "tab&#9;here&#10;nl&#13;"},
        {"\x01\x7F\xC3\xA9", "&#1;&#127;\xC3\xA9", "&#1;&#127;\xC3\xA9"},
        {" two  spaces ", " two  spaces ", "&#32;two &#32;spaces&#32;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeAttribute(c.raw), c.attribute);
        EXPECT_EQ(EscapeContent(c.raw), c.content);
        // The escaped forms go through the tokenizer. The first Next yields the element with its
        // attribute and the second yields its text; both must equal the raw bytes.
        TXmlTokenizer t = TXmlTokenizer::FromText("<a N=\"" + EscapeAttribute(c.raw) + "\">" +
                                                  EscapeContent(c.raw) + "</a>");
        ASSERT_TRUE(t.Next());
        EXPECT_EQ(t.Attribute("N"), c.raw);
        ASSERT_TRUE(t.Next());
        EXPECT_EQ(t.Content(), c.raw);
    }
}

// Whole numbers print as their exact digits, other values in the shortest form that reads back the
// same. 1234567890123456789 and 2^53+1 are not doubles, so they show the doubles they round to.
TEST(XmlWriter, SizesAreExactIntegersOrShortestRoundTrip) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {4096, "4096"},
        {1e15, "1000000000000000"},
        {1234567890123456789.0, "1234567890123456768"},
        {9007199254740993.0, "9007199254740992"},
        {0.5, "0.5"},
        {1e300, "1e+300"},
        {-0.0, "0"},
        {-4096, "-4096"},
        {-2.5, "-2.5"},
        // The whole numbers at the edges of 64 bits, inside and just outside.
        {9223372036854774784.0, "9223372036854774784"},
        {-9223372036854774784.0, "-9223372036854774784"},
        {9223372036854775808.0, "9223372036854775808"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {18446744073709551616.0, "18446744073709551616"},
        // Byte counts up to the largest a report holds, as digits even where an exponent would
        // be shorter.
        {1e19, "10000000000000000000"},
        {kMaxByteCount, "18446744073709549568"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(SizeText(value), text);
        // std::stod must give back the same double. For -0.0 the text "0" reads as +0.0, which
        // compares equal.
        EXPECT_EQ(std::stod(SizeText(value)), value);
    }
}

// A file whose byte counts no report may hold fails the save, on one thread or several and
// through the archive, instead of making a document its own reader refuses.
TEST(XmlWriter, SizesTheReaderWouldRefuseFailTheSave) {
    const fscope::test::TempTree tree;
    // The bad pairs are a size or an allocation of 2^64, a NaN, a negative size and 1e300 in both
    // fields.
    const std::vector<std::pair<double, double>> cases = {
        {0x1p64, 0}, {1, 0x1p64}, {NAN, 0}, {-1, 0}, {1e300, 1e300}};
    for (const auto& [size, alloc] : cases) {
        TFolioscope report;
        report.FRootPath = "/data/";
        TFoldInfo* folder = report.NewFolder(nullptr, "d");
        // A file at exactly kMaxByteCount saves without error, so only the "bad" file can be what
        // fails the save.
        report.NewFile(folder, "largest")->SetFileSizes(kMaxByteCount, kMaxByteCount);
        report.NewFile(folder, "bad")->SetFileSizes(size, alloc);
        for (const unsigned threads : {1u, 2u}) {
            try {
                // The sink discards the bytes. The save runs with one thread and with two, each
                // with parts of one entry.
                SaveToXml(
                    report, [](std::string_view) {}, threads, 1);
                ADD_FAILURE() << size << " " << alloc << " saved";
            } catch (const EFileWriteError& e) {
                // The error names the file by its full path in quotes, built from the root path,
                // the folder and the name.
                EXPECT_NE(std::string(e.what()).find("\"/data/d/bad\" has a size"),
                          std::string::npos)
                    << e.what();
            }
        }
        EXPECT_THROW(SaveReportArchive(report, tree.Path("bad.mxf")), EFileWriteError);
    }
    // Nothing is left where the archive would have been.
    DIR* dir = opendir(tree.Root().c_str());
    ASSERT_NE(dir, nullptr);
    int entries = 0;
    while (const dirent* e = readdir(dir)) entries += e->d_name[0] != '.';
    closedir(dir);
    EXPECT_EQ(entries, 0);
}

// Parts written on several threads make the one-thread document exactly, however finely the
// tree is cut: files at the top, folders nested deep, empty folders, wide folders.
TEST(XmlWriter, PartsWrittenOnSeveralThreadsMakeTheOneThreadDocument) {
    TFolioscope report;
    report.FRootPath = "/data/";
    fscope::test::FillCriteria(report);
    // One counter runs across files and folders, so every name is unique and each file gets
    // different sizes and dates.
    int serial = 0;
    auto file = [&](TFoldInfo* parent) {
        TFoldInfo* f = report.NewFile(parent, "f" + std::to_string(++serial) + ".txt");
        f->SetType("Text", 1);
        f->SetFileSizes(serial * 37, serial * 4096);
        // The month runs 1 to 12, the day 1 to 28 and the hour 0 to 23, so every date is a real
        // one.
        f->FModified = EncodeDateTime(2024, 1 + serial % 12, 1 + serial % 28, serial % 24, 0, 0);
    };
    // A folder at depth d gets 3 + d files and, below depth 4, three subfolders. Only the first
    // and last subfolders grow further.
    std::function<void(TFoldInfo*, int)> grow = [&](TFoldInfo* parent, int depth) {
        for (int i = 0; i < 3 + depth; ++i) file(parent);
        if (depth == 4) return;
        for (int i = 0; i < 3; ++i) {
            TFoldInfo* sub = report.NewFolder(parent, "d" + std::to_string(++serial));
            sub->SetType("File Folder", 1);
            if (i != 1) grow(sub, depth + 1);  // the middle one stays empty
        }
    };
    // Files before and after the tree put top-level file lines on both sides of the folder blocks.
    file(nullptr);
    grow(nullptr, 0);
    file(nullptr);
    std::string single;
    // The one-thread document is the reference every split must reproduce byte for byte.
    SaveToXml(
        report, [&](std::string_view bytes) { single.append(bytes); }, 1);
    for (const unsigned threads : {2u, 3u})
        for (const size_t unitEntries : {1, 2, 5, 40, 100000}) {
            std::string text;
            SaveToXml(
                report, [&](std::string_view bytes) { text.append(bytes); }, threads, unitEntries);
            EXPECT_EQ(text, single) << threads << " threads, parts of " << unitEntries;
        }
    // A failing sink stops the writing with its error.
    int calls = 0;
    EXPECT_THROW(SaveToXml(
                     report,
                     [&](std::string_view) {
                         // The sink throws on its second call. The same exception must reach the
                         // caller of a two-thread save instead of being lost on a worker.
                         if (++calls == 2) throw std::runtime_error("disk full");
                     },
                     2, 3),
                 std::runtime_error);
}
