/*
 * Builds the shared data for the export tests: a report rooted at /data/ with a folder named "Docs
 * & <Notes>", its subfolder and two files. It also holds a top-level file whose name carries a
 * comma and quotes, and another with UTF-8 and a control byte. FixedContext and FakeShortPathName
 * give every document the same clock, settings and short names. ExpectGolden compares a document
 * with its file in FSCOPE_EXPORT_GOLDEN_DIR. On a mismatch it writes the actual document beside
 * the goldens and reports the first differing byte.
 */
#include "export/ExportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"

namespace fscope::test {
namespace {

void SetFile(TFoldInfo* node, double size, double alloc, uint32_t attr, const std::string& type) {
    node->SetFileSizes(size, alloc);
    node->FAttr = attr;
    node->SetType(type, 1);
}

// Line and column of a byte offset, for a readable failure message.
std::string PositionOf(const std::string& text, size_t offset) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, lineStart = i + 1;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

std::string Excerpt(const std::string& text, size_t offset) {
    std::string out;
    // At most 60 bytes are shown. CR and LF appear as \r and \n, so each excerpt stays on one line
    // of the failure message.
    for (size_t i = offset; i < text.size() && i < offset + 60; ++i) {
        const char c = text[i];
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

}  // namespace

TExportFixture::TExportFixture() : report(std::make_unique<TFolioscope>()) {
    report->FRootPath = "/data/";
    docs = report->NewFolder(nullptr, "Docs & <Notes>");
    docs->SetType(kFolderTypeName, 0);
    docs->FAttr = 0x10;
    // These totals are set by hand to match the children: 2048 + 1024 = 3072 bytes and 4096 + 4096
    // = 8192 allocated, over 2 files and 1 folder.
    docs->FSize = 3072;
    docs->SetAllocSize(8192);
    docs->FItems->FFileCount = 2;
    docs->FItems->FFolderCount = 1;
    docs->FModified = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    docs->FCreated = EncodeDateTime(2024, 1, 2, 0, 0, 0);
    docs->FAccessed = EncodeDateTime(2024, 3, 6, 9, 30, 0);
    docs->FItems->FTotalsDone = true;

    sub = report->NewFolder(docs, "sub");
    sub->SetType(kFolderTypeName, 0);
    sub->FAttr = 0x10;
    sub->FModified = EncodeDateTime(2024, 1, 2, 0, 0, 0);

    tagFile = report->NewFile(docs, "<b>x");
    SetFile(tagFile, 2048, 4096, 0x20, "Text Document");
    tagFile->FModified = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    tagFile->FCreated = EncodeDateTime(2024, 3, 1, 12, 0, 0);
    tagFile->FAccessed = EncodeDateTime(2024, 3, 5, 0, 0, 0);

    readme = report->NewFile(docs, "readme");
    SetFile(readme, 1024, 4096, 0x20, "File");

    // This name holds a comma, a space and quotes, which CSV output must quote and HTML and XML
    // must escape.
    commaFile = report->NewFile(nullptr, "a,b \"q\".txt");
    SetFile(commaFile, 1024, 4096, 0x21, "Text Document");
    commaFile->FModified = EncodeDateTime(2023, 12, 31, 23, 59, 59);
    commaFile->FCreated = EncodeDateTime(2023, 12, 1, 8, 0, 0);
    commaFile->FAccessed = EncodeDateTime(2024, 3, 6, 0, 0, 0);

    accentFile = report->NewFile(nullptr, "caf\xC3\xA9\x01.dat");
    SetFile(accentFile, 0, 0, 0x6, "Data <raw>");

    // Only the top-level nodes are list rows. The folder's children are reached only through it.
    explorerRows = {docs, commaFile, accentFile};
}

// FixedNow equals the modified time of docs and tagFile, so every document that prints the clock
// stays byte for byte the same.
TDateTime FixedNow() { return EncodeDateTime(2024, 3, 5, 14, 7, 9); }

TExportContext FixedContext() {
    TExportContext context;
    // The third setting is the CSV separator, which other tests replace through
    // context.settings.CSVSep.
    context.settings = {"GEN", "2", ","};
    context.pathBoxText = "/data/";
    context.now = FixedNow();
    return context;
}

TShortPathFn FakeShortPathName() {
    return [](const std::string& path) -> std::string {
        // Only these two paths have short names. Every other path gets an empty string.
        if (path == "/data/Docs & <Notes>") return "/data/DOCS~1";
        if (path == "/data/a,b \"q\".txt") return "/data/AB~1.TXT";
        return "";
    };
}

void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string expected = ReadWholeFile(std::string(FSCOPE_EXPORT_GOLDEN_DIR) + "/" + name);
    if (expected == actual) return;
    std::filesystem::create_directories(FSCOPE_EXPORT_ACTUAL_DIR);
    std::ofstream(std::string(FSCOPE_EXPORT_ACTUAL_DIR) + "/" + name, std::ios::binary) << actual;
    // The search stops at the first differing byte. If one text is a prefix of the other, it stops
    // at the shorter length.
    size_t offset = 0;
    while (offset < expected.size() && offset < actual.size() &&
           expected[offset] == actual[offset]) {
        ++offset;
    }
    ADD_FAILURE() << name << " differs at " << PositionOf(expected, offset)
                  << "\n  expected: " << Excerpt(expected, offset)
                  << "\n  actual:   " << Excerpt(actual, offset)
                  << "\n  (actual document written to " << FSCOPE_EXPORT_ACTUAL_DIR << ")";
}

}  // namespace fscope::test
