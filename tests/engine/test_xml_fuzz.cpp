// Randomized truncations and mutations of a real document: the reader either loads a
// consistent report or fails with a message and leaves the report empty; it never crashes.
// Lines in the writer's layout, read straight from the buffer or read ahead, have exactly the
// effect of the same lines read part by part: every document gives the same report or the
// same error every way. Worth running under AddressSanitizer (FSCOPE_SANITIZE=ON).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include "engine/ReportLines.h"
#include "test_xml_support.h"

using namespace fscope;
using namespace fscope::test;

namespace {

// A file line naming the file's device and inode, as the writer writes a name of a file with
// several names.
std::string LinkedFileLine(const std::string& name, const std::string& inode) {
    std::string line = FileLine(name);
    line.insert(line.size() - 2, "<HardLink Device=\"2049\" Inode=\"" + inode + "\"/>");
    return line;
}

std::string Seed() {
    return Document(FileLine("top&amp;.txt", "Text", "12", true) + FolderLine("d\"<x>") +
                    FileLine("a.TXT") + FolderLine("e") + FileLine("&#9;b.c", "C", "1.5E15") +
                    LinkedFileLine("l1.c", "77") + LinkedFileLine("l2.c", "77") +
                    FileLine("a longer name, read in words.txt", "Some longer type name") +
                    "</Folder>\r\n</Folder>\r\n" + FileLine("big", "File", "1234567890123456") +
                    "<![CDATA[x]]><!-- note --><Filters FileSize=\"1\" FromDate=\"2020-01-01\" "
                    "ToDate=\"2020-01-01\"/>\r\n");
}

// Everything a load sets, exactly (times to the bit, type ids, file numbers).
void ExpectIdentical(const TFolioscope& a, const TFolioscope& b) {
    ExpectSameReport(a, b);
    EXPECT_EQ(a.FFileCount, b.FFileCount);
    EXPECT_EQ(a.FFolderCount, b.FFolderCount);
    EXPECT_EQ(a.CustScan, b.CustScan);
    std::vector<std::pair<const TFoldList*, const TFoldList*>> stack{{&a.FItems, &b.FItems}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ASSERT_EQ(x->size(), y->size());
        for (size_t i = 0; i < x->size(); ++i) {
            const TFoldInfo* m = (*x)[i];
            const TFoldInfo* n = (*y)[i];
            EXPECT_EQ(m->FTypeId, n->FTypeId);
            EXPECT_EQ(m->FAccessed, n->FAccessed);
            EXPECT_EQ(m->FModified, n->FModified);
            EXPECT_EQ(m->FCreated, n->FCreated);
            EXPECT_EQ(m->FolderCount(), n->FolderCount());
            const TFileId* p = a.Links().IdOf(m);
            const TFileId* q = b.Links().IdOf(n);
            ASSERT_EQ(p == nullptr, q == nullptr);
            if (p) {
                EXPECT_EQ(*p, *q);
            }
            if (m->IsFolder())
                stack.push_back(
                    {static_cast<TFoldList*>(m->FItems), static_cast<TFoldList*>(n->FItems)});
        }
    }
}

// Loads `doc` part by part, with lines in the writer's layout read from the buffer, and with
// them read ahead from the pieces a source yields (`pieceBytes` at most), through a buffer of
// `bufferBytes`; all must give the same report or the same error. The error text, if any.
std::optional<std::string> LoadEveryWay(const std::string& doc, TFolioscope& fixed,
                                        size_t bufferBytes = TXmlTokenizer::kInitialBuffer,
                                        size_t pieceBytes = 1000) {
    std::optional<std::string> errors[3];
    TFolioscope partByPart, prepared;
    TFolioscope* reports[3] = {&partByPart, &fixed, &prepared};
    for (int way = 0; way < 3; ++way) {
        TLinePreparer preparer;
        size_t at = 0;
        TXmlTokenizer tokenizer(
            [&](char* buffer, size_t size) {
                const size_t n = std::min({size, pieceBytes, doc.size() - at});
                if (way == 2) preparer.Prepare(std::string_view(doc.data() + at, n), at);
                std::memcpy(buffer, doc.data() + at, n);
                at += n;
                return n;
            },
            TXmlTokenizer::kDefaultMaxPart, bufferBytes);
        try {
            EXPECT_TRUE(LoadFromXml(*reports[way], tokenizer, {.partByPart = way == 0},
                                    way == 2 ? &preparer : nullptr));
        } catch (const std::runtime_error& e) {
            errors[way] = e.what();
        }
    }
    for (int way = 1; way < 3; ++way) {
        EXPECT_EQ(errors[way], errors[0]) << "way " << way;
        if (!errors[way] && !errors[0]) ExpectIdentical(*reports[way], partByPart);
    }
    return errors[1];
}

// Walks the loaded tree checking the model's invariants.
void ExpectConsistent(const TFolioscope& report) {
    std::vector<const TFoldList*> stack{&report.FItems};
    int files = 0;
    while (!stack.empty()) {
        const TFoldList* list = stack.back();
        stack.pop_back();
        for (const TFoldInfo* node : *list) {
            std::string_view name = node->FName.view();
            ASSERT_FALSE(name.empty() || name == "." || name == "..");
            ASSERT_EQ(name.find('/'), std::string_view::npos);
            ASSERT_EQ(name.find('\0'), std::string_view::npos);
            if (node->IsFolder()) {
                for (const TFoldInfo* child : *node->FItems) ASSERT_EQ(child->FParent, node);
                stack.push_back(static_cast<TFoldList*>(node->FItems));
            } else {
                ++files;
            }
        }
    }
    EXPECT_EQ(files, report.FFileCount);
    ASSERT_FALSE(report.FRootPath.empty());
    EXPECT_EQ(report.FRootPath.front(), '/');
    EXPECT_EQ(report.FRootPath.back(), '/');
}

void Check(const std::string& doc) {
    TFolioscope report;
    if (const std::optional<std::string> error = LoadEveryWay(doc, report)) {
        EXPECT_NE(*error, "");
        EXPECT_TRUE(report.FItems.empty());
        EXPECT_TRUE(report.FExtList.empty());
        EXPECT_FALSE(report.FLoaded);
        return;
    }
    ExpectConsistent(report);
}

}  // namespace

TEST(XmlFuzz, EveryTruncationLoadsOrFailsCleanly) {
    const std::string seed = Seed();
    for (size_t n = 0; n <= seed.size(); ++n) Check(seed.substr(0, n));
}

TEST(XmlFuzz, RandomMutationsLoadOrFailCleanly) {
    const std::string seed = Seed();
    using namespace std::string_literals;
    const std::string alphabet = "<>/\"'&#;=! \r\n\t\0x[]-?0123456789.:FolderFileNameType"s;
    std::mt19937 rng(20261211);
    for (int round = 0; round < 20000; ++round) {
        std::string doc = seed;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % (doc.size() + 1);
            const char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 4) {
                case 0:
                    if (at < doc.size()) doc[at] = c;
                    break;
                case 1:
                    doc.insert(doc.begin() + static_cast<long>(at), c);
                    break;
                case 2:
                    if (at < doc.size()) doc.erase(at, 1 + rng() % 16);
                    break;
                default: {  // duplicate a slice, so tags and folders repeat
                    const size_t from = rng() % doc.size();
                    doc.insert(at, doc.substr(from, 1 + rng() % 120));
                }
            }
        }
        if (rng() % 4 == 0) doc.resize(rng() % (doc.size() + 1));
        Check(doc);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round << ": " << doc;
            return;
        }
    }
}

// A saved report of many lines, through buffers and pieces that cut lines anywhere: lines that
// fit are read whole (here or ahead), the rest part by part, with the same report.
TEST(XmlFuzz, LinesCutByBuffersAndPiecesReadTheSameEveryWay) {
    std::string body;
    for (int i = 0; i < 300; ++i) {
        if (i % 50 == 0) body += FolderLine("dir" + std::to_string(i));
        body += i % 7 == 0 ? LinkedFileLine("n" + std::to_string(i) + ".c", std::to_string(i))
                           : FileLine("f" + std::to_string(i) + (i % 3 ? ".txt" : ".TXT"),
                                      i % 5 ? "Text" : "Other", std::to_string(i * 4099));
        if (i % 50 == 49) body += "</Folder>\r\n";
    }
    TFolioscope source;
    TXmlTokenizer tokenizer = TXmlTokenizer::FromText(Document(body));
    ASSERT_TRUE(LoadFromXml(source, tokenizer, {.partByPart = true}));
    const std::string doc = SaveText(source);
    for (size_t bufferBytes : {7, 180, 301, 4096, 5000, 100000}) {
        for (size_t pieceBytes : {50, 333, 4096, 100000}) {
            SCOPED_TRACE(std::to_string(bufferBytes) + " " + std::to_string(pieceBytes));
            TFolioscope report;
            ASSERT_EQ(LoadEveryWay(doc, report, bufferBytes, pieceBytes), std::nullopt);
            ExpectIdentical(report, source);
        }
    }
}
