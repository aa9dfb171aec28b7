/*
 * Helpers for the report tests turn a report into document text and back, build documents in the
 * writer's layout by hand, set custom-scan criteria away from their defaults, and compare two
 * reports field by field. SaveText and LoadText run the writer and reader entirely in memory, so a
 * round trip needs no file. ExpectSameReport walks both trees in step, so it requires the same
 * child order in each list. It compares times only to the whole second, through WholeSeconds.
 */
#pragma once
// Helpers shared by the disk report tests: documents from text, and a deep comparison of two
// reports (what a save and load must preserve).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Folioscope.h"
#include "engine/ReportXmlReader.h"
#include "engine/ReportXmlWriter.h"
#include "platform/DateTimeText.h"

namespace fscope::test {

// The writer hands over its output in pieces through the callback; appending each piece in turn
// gives the whole document as one string.
inline std::string SaveText(const TFolioscope& report) {
    std::string text;
    SaveToXml(report, [&](std::string_view bytes) { text.append(bytes); });
    return text;
}

// The text is moved into the tokenizer, and the return value is LoadFromXml's own success flag, so
// a caller can ASSERT on it.
inline bool LoadText(TFolioscope& report, std::string text) {
    TXmlTokenizer tokenizer = TXmlTokenizer::FromText(std::move(text));
    return LoadFromXml(report, tokenizer);
}

// A document of the writer's shape around `body` (the lines after the filter line).
inline std::string Document(const std::string& body, const std::string& drive = "/data/") {
    // Every line ends in CR LF, CustScan is 0 and Filters is empty, so the body holds only entry
    // lines; `drive` is pasted in unescaped.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>\r\n<Drive>" + drive +
           "</Drive>\r\n<CustScan>0</CustScan>\r\n<Filters />\r\n" + body + "</Root>\r\n";
}

// A nested file line with fixed details.
inline std::string FileLine(const std::string& name, const std::string& type = "Text",
                            const std::string& size = "10", bool topLevel = false) {
    // With topLevel the File tag is left open with '>', otherwise it closes itself with '/>'; the
    // detail elements follow on the same line either way. Name, type and size are pasted in raw,
    // so a test can feed in any text, markup included.
    return "<File Name=\"" + name + "\" Type=\"" + type + "\"" + (topLevel ? ">" : "/>") +
           "<Attr>32</Attr><LAD Low=\"2024-01-02 03:04:05\"/><LMD Low=\"2024-01-02\"/>"
           "<CreaD Low=\"2023-12-31 23:59:59\"/><Size File=\"" +
           size + "\" Alloc=\"4096\"/><Owner Name=\"\" Domain=\"\"/>\r\n";
}

inline std::string FolderLine(const std::string& name, const std::string& type = "File Folder") {
    return "<Folder Name=\"" + name + "\" Type=\"" + type +
           "\"><Attr>16</Attr><LAD Low=\"2024-01-02\"/><LMD Low=\"2024-01-02\"/>"
           "<CreaD Low=\"2024-01-02\"/>\r\n";
}

// Every criterion away from its default; a.doc of 5000 bytes with the archive bit passes them.
inline void FillCriteria(TFolioscope& r) {
    r.CustScan = true;
    // Quotes, an encoded ampersand and angle brackets let the test check that the criteria text
    // comes back byte for byte.
    r.Criteria = "*.doc \"*&amp;*\" <x>";
    r.FAllFiles = false;
    // Whatever factor KB stands for, 1.5 KB lies between b.txt's 10 bytes and a.doc's 5000, so
    // with '>=' only a.doc passes the size test.
    r.FileSize = 1.5;
    r.FileUnit = "KB";
    r.FileGLE = ">=";
    r.DAllFiles = false;
    r.DateType = "LC";
    r.FromDate = EncodeDate(2000, 2, 29);
    r.ToDate = EncodeDate(2099, 1, 1);
    r.AAllFiles = false;
    r.AArchive = true;
    // AReadOnly and ASystem keep their defaults here, but ExpectSameCriteria still compares them.
    r.AHidden = false;
}

inline void ExpectSameCriteria(const TFolioscope& a, const TFolioscope& b) {
    EXPECT_EQ(a.CustScan, b.CustScan);
    EXPECT_EQ(a.Criteria, b.Criteria);
    EXPECT_EQ(a.FAllFiles, b.FAllFiles);
    EXPECT_EQ(a.FileSize, b.FileSize);
    EXPECT_EQ(a.FileUnit, b.FileUnit);
    EXPECT_EQ(a.FileGLE, b.FileGLE);
    EXPECT_EQ(a.DAllFiles, b.DAllFiles);
    EXPECT_EQ(a.DateType, b.DateType);
    EXPECT_EQ(a.FromDate, b.FromDate);
    EXPECT_EQ(a.ToDate, b.ToDate);
    EXPECT_EQ(a.AAllFiles, b.AAllFiles);
    EXPECT_EQ(a.AArchive, b.AArchive);
    EXPECT_EQ(a.AReadOnly, b.AReadOnly);
    EXPECT_EQ(a.ASystem, b.ASystem);
    EXPECT_EQ(a.AHidden, b.AHidden);
}

// The second a time shows and saves: truncated, as a clock shows it.
inline long long WholeSeconds(TDateTime t) {
    // t counts days, so t * 86400 gives seconds, and floor truncates them, so 3.7 s gives 3. The
    // 5e-6 nudge guards against rounding just below a whole second: noon stored as 0.49999999999
    // days gives 43199.99999, which would floor to 43199, but with the nudge it gives 43200.
    return static_cast<long long>(std::floor(t * 86400.0 + 5e-6));
}

// Same shape, names, types, attributes, times to the second, sizes, marks; same type totals.
inline void ExpectSameReport(const TFolioscope& a, const TFolioscope& b) {
    EXPECT_EQ(a.FRootPath, b.FRootPath);
    struct Pair {
        const TFoldList* a;
        const TFoldList* b;
    };
    // An explicit stack of list pairs walks both trees depth first without recursion. A pair is
    // pushed only after both entries were asserted to be folders.
    std::vector<Pair> stack{{&a.FItems, &b.FItems}};
    size_t nodes = 0;
    while (!stack.empty()) {
        Pair p = stack.back();
        stack.pop_back();
        // A failed ASSERT returns from the whole function, so no index past the shorter list is
        // read and no deeper level is visited.
        ASSERT_EQ(p.a->size(), p.b->size());
        for (size_t i = 0; i < p.a->size(); ++i) {
            const TFoldInfo* x = (*p.a)[i];
            const TFoldInfo* y = (*p.b)[i];
            ++nodes;
            ASSERT_EQ(x->FName.view(), y->FName.view());
            // This is set after the name check, so every later failure for this entry names it.
            SCOPED_TRACE(x->FName.str());
            ASSERT_EQ(x->IsFolder(), y->IsFolder());
            EXPECT_EQ(x->FTypeName(), y->FTypeName());
            EXPECT_EQ(x->FAttr, y->FAttr);
            EXPECT_EQ(WholeSeconds(x->FAccessed), WholeSeconds(y->FAccessed));
            EXPECT_EQ(WholeSeconds(x->FModified), WholeSeconds(y->FModified));
            EXPECT_EQ(WholeSeconds(x->FCreated), WholeSeconds(y->FCreated));
            EXPECT_EQ(x->FSize, y->FSize);
            EXPECT_EQ(x->AllocSize(), y->AllocSize());
            EXPECT_EQ(x->FileCount(), y->FileCount());
            // Parents are compared by name only, with an empty string standing for entries at the
            // top.
            EXPECT_EQ(y->FParent ? y->FParent->FName.str() : "",
                      x->FParent ? x->FParent->FName.str() : "");
            const TEntryMark* markX = a.Marks().Of(x);
            const TEntryMark* markY = b.Marks().Of(y);
            // An absent mark counts as -1, so a marked entry against an unmarked one fails, while
            // two unmarked entries agree.
            EXPECT_EQ(markX ? static_cast<int>(*markX) : -1, markY ? static_cast<int>(*markY) : -1);
            if (x->IsFolder()) stack.push_back({x->FItems, y->FItems});
        }
    }
    // A differing count here also catches marks held for entries that the walk did not reach.
    EXPECT_EQ(a.Marks().size(), b.Marks().size());
    // Type records are paired by index, so both lists must be in the same order, not just hold the
    // same types.
    ASSERT_EQ(a.FExtList.size(), b.FExtList.size());
    for (size_t i = 0; i < a.FExtList.size(); ++i) {
        const TExtInfo* x = a.FExtList[i];
        const TExtInfo* y = b.FExtList[i];
        EXPECT_EQ(x->FExt, y->FExt);
        EXPECT_EQ(x->FTypeName(), y->FTypeName());
        EXPECT_EQ(x->FImageIndex, y->FImageIndex);
        EXPECT_EQ(x->FCount, y->FCount);
        EXPECT_EQ(x->FSize, y->FSize);
        EXPECT_EQ(x->FAllocSize, y->FAllocSize);
    }
}

}  // namespace fscope::test
