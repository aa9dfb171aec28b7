// The ncdu export reader and writer on documents written here: every field the format carries,
// its compressed forms told by their bytes, what bad input gets, and the round trip.
#include <gtest/gtest.h>

#include <string>

#include "NcduTestSupport.h"
#include "engine/ReportArchive.h"
#include "engine/ScanOrder.h"
#include "ncdu/CompressedInput.h"
#include "ncdu/NcduReader.h"
#include "ncdu/NcduWriter.h"
#include "ncdu/ReportFile.h"
#include "platform/AtomicFile.h"
#include "platform/DirEntry.h"
#include "support/TempTree.h"

using namespace fscope;
using namespace fscope::test;

namespace {

// Every field, awkward names (escapes, a surrogate pair, raw bytes of no valid UTF-8), a shared
// file of two names, marks, unknown members and a later minor version's extra element.
const std::string kDocument =
    "[1,3,{\"progname\":\"ncdu\",\"progver\":\"9\",\"timestamp\":1,\"extra\":[{\"a\":[1,2.5e3]}]},"
    "\n"
    "[{\"name\":\"/srv/data\",\"asize\":4096,\"dsize\":4096,\"dev\":7},\n"
    "{\"name\":\"plain.txt\",\"asize\":1000,\"dsize\":4096,\"mode\":33188,\"mtime\":1700000000},\n"
    "{\"name\":\"q\\\"uote\\\\back\\nline\\u00e9\\ud83d\\ude00\",\"asize\":1},\n"
    "{\"name\":\"raw\xff\xfe.bin\",\"asize\":2,\"dsize\":4096,\"uid\":5,\"future\":{\"x\":null}},\n"
    "{\"name\":\"link\",\"asize\":5,\"mode\":41471,\"notreg\":true},\n"
    "{\"name\":\"dev\",\"notreg\":true},\n"
    "{\"name\":\"excl\",\"excluded\":\"pattern\"},\n"
    "{\"name\":\"mnt\",\"excluded\":\"otherfs\",\"mode\":16877},\n"
    "[{\"name\":\"locked\",\"read_error\":true}],\n"
    "[{\"name\":\".sub\",\"dsize\":8192,\"dev\":9},\n"
    " {\"name\":\"a\",\"asize\":18446744073709551615,\"dsize\":0},\n"
    " {\"name\":\"h1\",\"asize\":5000,\"dsize\":8192,\"ino\":42,\"hlnkc\":true}],\n"
    "{\"name\":\"h2\",\"asize\":5000,\"dsize\":8192,\"ino\":42,\"nlink\":2,\"dev\":9},\n"
    "{\"name\":\"h3\",\"asize\":7,\"dsize\":4096,\"ino\":42,\"nlink\":1}],\n"
    "{\"later\":true}]\n";

// WriteNcduExport hands its text over in pieces through the callback; they are appended in order
// into one string.
std::string Write(const TFolioscope& report) {
    std::string text;
    WriteNcduExport(report, [&](std::string_view piece) { text += piece; });
    return text;
}

// The two ways a document is read: a few bytes at a time, so tokens cross every buffer boundary
// and every object is read token by token; and whole, so the objects in ncdu's own layout are
// read straight from the buffer.
constexpr size_t kPieces[] = {7, SIZE_MAX};

// The callback copies from position at and returns how many bytes it gave, 0 once the text is used
// up; kMaxNcduString caps the length of any one string the lexer will accept.
void Load(TFolioscope& report, const std::string& text, size_t piece = 7) {
    size_t at = 0;
    TJsonLexer lexer(
        [&](char* buffer, size_t size) {
            // The read is bounded by the lexer's request, the bytes left and piece: with piece 7
            // and 10 bytes left, any request of 7 or more gets 7, then 3, then 0.
            const size_t n = std::min({size, text.size() - at, piece});
            text.copy(buffer, n, at);
            at += n;
            return n;
        },
        kMaxNcduString);
    LoadNcduExport(report, lexer);
}

// Walks every entry comparing full paths, so the last match wins and nullptr means none; folders
// are looked up with their trailing '/', as in "/srv/data/.sub/".
const TFoldInfo* Find(const TFolioscope& report, const std::string& path) {
    const TFoldInfo* found = nullptr;
    ForEachInScanOrder(report.FItems, [&](const TFoldInfo* node) {
        if (report.FullPathOf(node) == path) found = node;
    });
    return found;
}

}  // namespace

TEST(NcduReader, ReadsEveryFieldIntoTheReport) {
    // Each case loads in 7-byte reads and whole, and both loads must give the same report.
    for (const size_t piece : kPieces) {
        SCOPED_TRACE(piece);
        TFolioscope report;
        Load(report, kDocument, piece);
        // Loading through a lexer marks the report loaded but gives it no file name.
        EXPECT_TRUE(report.FLoaded);
        EXPECT_TRUE(report.FFileName.empty());
        // The root entry's name "/srv/data" is stored with a trailing '/'.
        EXPECT_EQ(report.FRootPath, "/srv/data/");
        EXPECT_EQ(report.FFolderCount, 3);  // mnt, locked, .sub
        // Ten files: plain.txt, the escaped name, raw, link, dev, excl, a, h1, h2 and h3; excl
        // counts as a file because it carries no mode.
        EXPECT_EQ(report.FFileCount, 10);

        const TFoldInfo* plain = Find(report, "/srv/data/plain.txt");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->FSize, 1000);
        EXPECT_EQ(plain->AllocSize(), 4096);
        EXPECT_EQ(plain->FAttr, kAttrArchive);
        EXPECT_EQ(DateTimeToUnixSeconds(plain->FModified), 1700000000);
        EXPECT_NE(Find(report, "/srv/data/q\"uote\\back\nline\xC3\xA9\xF0\x9F\x98\x80"), nullptr);
        // Bytes that are no valid UTF-8 are kept in the name as they stand.
        EXPECT_NE(Find(report, "/srv/data/raw\xff\xfe.bin"), nullptr);
        // notreg with a mode gives kAttrReparsePoint, notreg alone gives kAttrSystem, and the
        // leading dot of .sub adds kAttrHidden to the folder.
        EXPECT_EQ(Find(report, "/srv/data/link")->FAttr, kAttrReparsePoint);
        EXPECT_EQ(Find(report, "/srv/data/dev")->FAttr, kAttrSystem);
        EXPECT_EQ(Find(report, "/srv/data/.sub/")->FAttr, kAttrDirectory | kAttrHidden);
        // An asize of 2^64 - 1 is held as the largest double below 2^64, not rounded up to 2^64.
        EXPECT_EQ(Find(report, "/srv/data/.sub/a")->FSize, 0x1.fffffffffffffp63);

        // Marks: an excluded entry without a mode is a file, with a folder's mode a folder.
        const auto markOf = [&](const char* path) {
            // -1 stands for an entry with no mark, so a missing mark and a wrong one fail
            // differently.
            const TEntryMark* mark = report.Marks().Of(Find(report, path));
            return mark ? static_cast<int>(*mark) : -1;
        };
        EXPECT_EQ(markOf("/srv/data/excl"), static_cast<int>(TEntryMark::ExcludedPattern));
        EXPECT_EQ(markOf("/srv/data/mnt/"), static_cast<int>(TEntryMark::OtherFileSystem));
        EXPECT_EQ(markOf("/srv/data/locked/"), static_cast<int>(TEntryMark::Unreadable));
        EXPECT_EQ(markOf("/srv/data/plain.txt"), -1);

        // h1 and h2 are one file (device 9 inherited from .sub, and given); h3 has one name only.
        const TFileId* h1 = report.Links().IdOf(Find(report, "/srv/data/.sub/h1"));
        const TFileId* h2 = report.Links().IdOf(Find(report, "/srv/data/h2"));
        ASSERT_TRUE(h1 && h2);
        EXPECT_EQ(*h1, (TFileId{9, 42}));
        EXPECT_EQ(*h2, (TFileId{9, 42}));
        EXPECT_EQ(report.Links().IdOf(Find(report, "/srv/data/h3")), nullptr);
        // h1 comes first in scan order, so h2 is the later name and adds nothing to the totals.
        EXPECT_TRUE(Find(report, "/srv/data/h2")->IsLinkRepeat());
        const TTotals totals = ReportTotals(report);
        // plain 1000, escaped name 1, raw 2, link 5, a at its clamped size, h1's 5000 once and
        // h3's 7; h2's 5000 is left out as a repeat.
        EXPECT_EQ(totals.size, 1000 + 1 + 2 + 5 + 0x1.fffffffffffffp63 + 5000 + 7);
        EXPECT_EQ(totals.alloc, 4096 + 4096 + 8192 + 4096 + 4096 + 8192);  // root's and .sub's own
        EXPECT_EQ(report.FItems.OwnAlloc(), 4096);
        EXPECT_EQ(Find(report, "/srv/data/.sub/")->FItems->OwnAlloc(), 8192);
        // The type totals agree with the files.
        double typeSizes = 0;
        // The sum of the per-type sizes must equal the file total, so the type list gets the same
        // counted sizes as the files, repeats and huge sizes included.
        for (const auto& type : report.FExtList) typeSizes += type->FSize;
        EXPECT_EQ(typeSizes, totals.size);
    }
}

TEST(NcduReader, BadDocumentsFailWithLineAndColumnAndLeaveTheReportEmpty) {
    const std::string head = "[1,0,{},\n[{\"name\":\"/r\"}";
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1, column 1: expected an ncdu export begins with '['"},
        {"[2,0,{},[{\"name\":\"/r\"}]]", "line 1, column 2: format version 2"},
        {"[1,0,{},[{\"name\":\"r\"}]]",
         "line 1, column 10: the scanned folder \"r\" is no absolute"},
        {head + ",\n{\"asize\":1}]]", "line 3, column 1: an entry without a name"},
        {head + ",\n  {\"name\":\"..\"}]]", "line 3, column 3: an invalid name \"..\""},
        {head + ",{\"name\":\"a/b\"}]]", "line 2, column 16: an invalid name \"a/b\""},
        {head + ",{\"name\":\"a\\u0000b\"}]]", "an invalid name \"a?b\""},
        {head + ",{\"name\":\"a\tb\"}]]", "line 2, column 26: a control character (byte 0x09)"},
        {head + ",{\"name\":\"a\\qb\"}]]", "line 2, column 27: an unknown escape \\q"},
        {head + ",{\"name\":\"\\u12G4\"}]]", "four hexadecimal digits, not 'G'"},
        {head + ",{\"name\":\"a\",\"asize\":1.5}]]",
         "line 2, column 36: \"asize\" must be a whole"},
        {head + ",{\"name\":\"a\",\"asize\":-1}]]", "\"asize\" must be a whole number, not -1"},
        {head + ",{\"name\":\"a\",\"dsize\":18446744073709551616}]]", "larger than 2^64 - 1"},
        {head + ",{\"name\":\"a\",\"asize\":\"1\"}]]", "\"asize\" must be a whole number"},
        {head + ",{\"name\":\"a\",\"hlnkc\":1}]]", "\"hlnkc\" must be true or false"},
        {head + ",{\"name\":\"a\",\"mode\":99999999}]]", "is no file mode"},
        {head + ",{\"name\":\"a\",\"mode\":65536}]]", "line 2, column 35: \"mode\" 65536 is no"},
        {head + ",{\"na\\u006de\":\"a/b\"}]]", "line 2, column 16: an invalid name \"a/b\""},
        {head + ",{\"name\":\"a\",\"hlnkc\":truex}]]", "unexpected 'x' after 'true'"},
        {head + ",{\"name\":\"a\",\"asize\":1,}]]", "expected a member name"},
        {head + ",{\"name\":\"a\",\"x\":01}]]", "'01' is not a valid number"},
        {head + ",{\"name\":\"a\",\"x\":tru}]]", "(was 'true' meant?)"},
        {head + ",{\"name\":\"a\" \"asize\":1}]]", "expected ',' or '}' after a member"},
        {head + ",[\"a\"]]]", "expected a folder's info object"},
        {head + ",7]]", "line 2, column 16: expected an entry"},
        {head + "]] x", "line 2, column 18: unexpected 'x'"},
        {head + "]] {}", "line 2, column 18: more follows the end of the export"},
        {head + ",{\"name\":\"a\"}", "line 2, column 28: expected ',' or ']' after an entry"},
        {head + ",{\"name\":\"abc", "the document ends inside a string"},
        {head + ",{\"name\":\"a\",\"x\":" + std::string(300, '[') + std::string(300, ']') + "}]]",
         "values nested more than 256 deep"},
        {head + ",{\"name\":\"" + std::string(kMaxNcduString + 1, 'n') + "\"}]]",
         "a string longer than 65536 bytes"},
    };
    // Both read sizes must report the same position, whether or not the failing token crosses a
    // 7-byte buffer boundary.
    for (const auto& [text, message] : cases)
        for (const size_t piece : kPieces) {
            TFolioscope report;
            try {
                Load(report, text, piece);
                ADD_FAILURE() << "loaded: " << text.substr(0, 80);
            } catch (const EReportFormatError& e) {
                EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                    << e.what() << "\nwanted: " << message;
            }
            // A failed load leaves nothing behind: no items, no types, no root path, and FLoaded
            // stays false.
            EXPECT_TRUE(report.FItems.empty());
            EXPECT_TRUE(report.FExtList.empty());
            EXPECT_TRUE(report.FRootPath.empty());
            EXPECT_FALSE(report.FLoaded);
        }
}

TEST(NcduReader, LoadBeyondTheMemoryLimitFails) {
    std::string text = "[1,0,{},[{\"name\":\"/r\"}";
    // Twenty thousand entries are meant to need more than the 100000 bytes allowed below.
    for (int i = 0; i < 20000; ++i) text += ",{\"name\":\"file" + std::to_string(i) + "\"}";
    text += "]]";
    size_t at = 0;
    TJsonLexer lexer(
        [&](char* buffer, size_t size) {
            const size_t n = std::min(size, text.size() - at);
            text.copy(buffer, n, at);
            at += n;
            return n;
        },
        kMaxNcduString);
    // Only memoryBytes is lowered; the other limits keep their defaults.
    TNcduLimits limits;
    limits.memoryBytes = 100000;
    TFolioscope report;
    EXPECT_THROW(
        try { LoadNcduExport(report, lexer, limits); } catch (const EJsonError& e) {
            EXPECT_NE(std::string(e.what()).find("MB of memory to load"), std::string::npos);
            throw;
        },
        EJsonError);
    // The report stays empty after the failed load.
    EXPECT_TRUE(report.FItems.empty());
}

TEST(NcduReader, CompressedExportsAreToldByTheirBytes) {
    TempTree tree;
    TFolioscope plain;
    Load(plain, kDocument);
    const std::string expected = EntriesText(plain);
    // Names say nothing: a gzip file named .zst, a zstd file named .json, two gzip members.
    const std::pair<const char*, std::string> files[] = {
        {"a.json.zst", Gzipped(kDocument)},
        {"b.json", Zstded(kDocument)},
        {"c.gz", Gzipped(kDocument.substr(0, 100)) + Gzipped(kDocument.substr(100))},
        {"d.mxf", kDocument},
    };
    // The format comes from the bytes: c.gz is two gzip members back to back, so reading must go
    // on past the first member's end, and d.mxf is plain JSON whatever its extension.
    for (const auto& [name, bytes] : files) {
        WriteFileAtomically(tree.Path(name), bytes);
        EXPECT_EQ(SniffReportFile(tree.Path(name)), TReportFileFormat::NcduExport) << name;
        TFolioscope report;
        ASSERT_TRUE(LoadReportFile(report, tree.Path(name))) << name;
        EXPECT_EQ(EntriesText(report), expected) << name;
        // An export loaded from a file still gets no file name.
        EXPECT_TRUE(report.FFileName.empty()) << name;
    }
    // An archive is one too, whatever its name; its loader keeps its name for saving.
    SaveReportArchive(plain, tree.Path("archive.json"));
    // The archive's bytes, not its .json name, decide its format; unlike an export, its file name
    // is kept after loading.
    EXPECT_EQ(SniffReportFile(tree.Path("archive.json")), TReportFileFormat::DiskReportArchive);
    TFolioscope archived;
    LoadReportFile(archived, tree.Path("archive.json"));
    EXPECT_EQ(archived.FFileName, tree.Path("archive.json"));
    EXPECT_EQ(ReportTotals(archived), ReportTotals(plain));
}

// Each damaged or foreign file must throw a std::runtime_error naming its reason and leave no
// items: gzip cut in half, gzip with its third byte replaced, zstd cut in half, an XML header and
// an empty file.
TEST(NcduReader, DamagedOrUnknownFilesFailWithTheirReason) {
    TempTree tree;
    const std::string gz = Gzipped(kDocument), zst = Zstded(kDocument);
    const std::pair<std::string, std::string> cases[] = {
        {gz.substr(0, gz.size() / 2), "its gzip data end early"},
        {gz.substr(0, 2) + '\x07' + gz.substr(3), "its gzip data are invalid"},
        {zst.substr(0, zst.size() / 2), "its zstd data end early"},
        {"<?xml version=\"1.0\"?>", "is neither a disk report archive (.mxf) nor an ncdu export"},
        {"", "is neither a disk report archive"},
    };
    for (const auto& [bytes, message] : cases) {
        WriteFileAtomically(tree.Path("f"), bytes);
        TFolioscope report;
        try {
            LoadReportFile(report, tree.Path("f"));
            ADD_FAILURE() << "loaded: " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(report.FItems.empty());
    }
}

TEST(NcduWriter, RoundTripKeepsEveryNameSizeLinkMarkAndTime) {
    TFolioscope first;
    Load(first, kDocument);
    const std::string text = Write(first);
    TFolioscope second;
    Load(second, text);
    // Writing the loaded report and reading it back must give the same entries, root and totals.
    EXPECT_EQ(EntriesText(second), EntriesText(first));
    EXPECT_EQ(second.FRootPath, first.FRootPath);
    EXPECT_EQ(DateTimeToUnixSeconds(Find(second, "/srv/data/plain.txt")->FModified), 1700000000);
    EXPECT_EQ(Find(second, "/srv/data/link")->FAttr & kAttrReparsePoint, 0u);  // notreg only
    EXPECT_EQ(ReportTotals(second), ReportTotals(first));
    // Writing again gives the same text, but for the time it was written.
    const auto body = [](const std::string& t) { return t.substr(t.find('\n')); };
    // body keeps the text from the first newline on, so the header line, where the write time
    // sits, stays out of the comparison.
    EXPECT_EQ(body(Write(second)), body(text));

    TempTree tree;
    // A .gz name makes SaveNcduFile compress, which CompressionOf confirms from the file's bytes,
    // and the compressed file loads to the same entries.
    SaveNcduFile(first, tree.Path("out.json.gz"));
    EXPECT_EQ(CompressionOf(ReadWholeFile(tree.Path("out.json.gz"))), TCompression::Gzip);
    TFolioscope third;
    LoadReportFile(third, tree.Path("out.json.gz"));
    EXPECT_EQ(EntriesText(third), EntriesText(first));
}
