// Writes the seed inputs of the fuzz targets into <folder>/<target>/: documents, archives,
// settings stores and custom types files as the program itself writes them, awkward names and
// values included.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "common/CustomTypes.h"
#include "common/Options.h"
#include "engine/ReportArchive.h"
#include "engine/ReportXmlWriter.h"
#include "ncdu/NcduWriter.h"
#include "platform/DateTimeText.h"

using namespace fscope;

namespace {

// Names a file system allows that give writers and readers trouble.
const char* const kAwkwardNames[] = {
    "plain.txt",
    "a&b<c>\"d\"'e'.TXT",
    "caf\xC3\xA9 CAF\xC3\x89.txt",
    "tab\tand\r\nbreaks",
    "]]> <!-- x -->",
    "&#38;&amp;.log",
    "\xFF\xFE latin1 \xE9.bin",
    " spaced  out ",
    "\xE2\x82\xAC\xF0\x9F\x93\x81.pdf",
    "no_extension",
    ".hidden",
    "trailing.",
    "x.tar.gz",
    "<",
    "a<",
};

// Builds a folder at the top level and a deeper folder inside it. Each awkward name then becomes a
// file, placed in turn at the top level, in the folder and in the deeper folder by i % 3: i = 4
// goes into the folder. Variant 1 also sets marks and scan criteria.
void FillReport(TFolioscope& report, int variant) {
    report.FRootPath = variant == 0 ? "/data/" : "/home/u s/&<\xC3\xA9>/";
    TFoldInfo* folder = report.NewFolder(nullptr, "Folder & <Sub>");
    folder->SetType("File Folder", 3);
    TFoldInfo* deeper = report.NewFolder(folder, "\xC3\xA9t\xC3\xA9");
    deeper->SetType("File Folder", 3);
    // A nullptr parent puts an entry at the report's top level, as the folder created above shows.
    TFoldInfo* parents[] = {nullptr, folder, deeper};
    int i = 0;
    for (const char* name : kAwkwardNames) {
        TFoldInfo* file = report.NewFile(parents[i % 3], name);
        // Odd indexes get a plain type name; even ones get a type name with quotes, an ampersand
        // and angle brackets that the writer must escape.
        file->SetType(i % 2 ? "Text Document" : "a \"type\" & <more>", 6);
        // The file at i == 3 gets a very large size. The others grow by 1000.5 each, so i = 2
        // gives 2001.
        file->FSize = i == 3 ? 9223372036854774784.0 : i * 1000.5;
        file->SetAllocSize(4096.0 * i);
        file->FAttr = static_cast<uint32_t>(0x21 * i);
        // Adding 0.7/86400 of a day adds 0.7 seconds, so every modified time carries a fraction of
        // a second.
        file->FModified = EncodeDateTime(2023, 12, 31, 23, 59, 59) + 0.7 / 86400;
        // With 15 names, i is at most 14. That keeps the day at 15 or less, the hour below 24, and
        // the minute and second at 14 or less, so every date is valid.
        file->FCreated = EncodeDateTime(1900 + i, 1 + i % 12, 1 + i, i % 24, i, i);
        // The accessed time is left invalid, so the seeds carry a missing date.
        file->FAccessed = kInvalidDateTime;
        ++i;
    }
    if (variant == 1) {
        // Marks, so the seeds hold the attribute and the export members that carry them.
        report.Marks().Set(deeper, TEntryMark::Unreadable);
        // The folder's list starts with the deeper folder, so index 1 is the first file placed
        // there (i = 1).
        report.Marks().Set(report.ListOf(folder)[1], TEntryMark::ExcludedPattern);  // a file
        report.CustScan = true;
        // The criteria mix quotes, entity-like text, angle brackets and a bracket range, so the
        // writer's escaping of them is seeded.
        report.Criteria = "*.doc \"*&amp;*\" <x> [a-c-e]*";
        report.FAllFiles = false;
        report.FileSize = 1.5;
    }
}

// A later state of a report FillReport made: a file grown, one removed, files and a folder
// added, and one name held three times in a folder (as only a hand-made document can).
void ChangeReport(TFolioscope& report) {
    // FItems[0] is the folder FillReport created first; the last top-level entry is a file, and it
    // grows by 4096.
    TFoldInfo* folder = report.FItems[0];
    report.FItems[report.FItems.size() - 1]->FSize += 4096;
    const TFoldList& inFolder = report.ListOf(folder);
    // Drops the last entry listed in that folder.
    report.Unlink(inFolder[inFolder.size() - 1]);
    TFoldInfo* added = report.NewFolder(folder, "new <folder>");
    added->SetType("File Folder", 3);
    // One new file goes into the added folder and two go to the top level. Together with the
    // plain.txt that FillReport put there (i = 0), the top level holds that name three times.
    TFoldInfo* const parents[] = {added, nullptr, nullptr};
    for (TFoldInfo* parent : parents) {
        TFoldInfo* file = report.NewFile(parent, "plain.txt");
        file->SetType("Text Document", 6);
        file->FSize = 77;
        file->SetAllocSize(4096);
    }
}

// fopen does not create folders, so the parent path is made first.
void WriteSeed(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    fuzz::WriteWholeFile(path.string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path seeds = argv[1];
    // Each variant yields seeds for the report, ncdu, archive and compare targets from the same
    // filled report.
    for (int variant = 0; variant < 2; ++variant) {
        TFolioscope report;
        FillReport(report, variant);
        const std::string name = "report" + std::to_string(variant);
        WriteSeed(seeds / "fuzz_report_reader" / (name + ".xml"), fuzz::ReportText(report));
        std::filesystem::create_directories(seeds / "fuzz_ncdu_reader");
        // SaveNcduFile writes only the file, so its folder was created just before.
        SaveNcduFile(report, (seeds / "fuzz_ncdu_reader" / (name + ".json")).string());
        SaveNcduFile(report, (seeds / "fuzz_ncdu_reader" / (name + ".json.gz")).string());
        std::filesystem::create_directories(seeds / "fuzz_archive_loader");
        SaveReportArchive(report, (seeds / "fuzz_archive_loader" / (name + ".mxf")).string());

        // Pairs of documents, older then newer, and one alone (compared with itself).
        const std::filesystem::path compare = seeds / "fuzz_compare_reports";
        const std::string before = fuzz::ReportText(report);
        // The unchanged text is taken first, because ChangeReport alters the report in place.
        ChangeReport(report);
        const std::string after = fuzz::ReportText(report);
        // A document with no separator is compared with itself by the compare target.
        WriteSeed(compare / (name + ".xml"), before);
        // Older and newer documents are joined by the separator the compare target splits at.
        WriteSeed(compare / (name + "-changed.xml"),
                  before + std::string(fuzz::kDocumentSeparator) + after);
    }

    // What ncdu itself writes: every member, marks, shared files, escapes and raw bytes.
    WriteSeed(seeds / "fuzz_ncdu_reader" / "ncdu.json",
              "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n"
              "[{\"name\":\"/srv\",\"asize\":4096,\"dsize\":4096,\"dev\":7,\"mode\":16877},\n"
              "{\"name\":\"a\\\"b\\n\\u00e9\\ud83d\\ude00\xff\",\"asize\":5,\"mtime\":9},\n"
              "{\"name\":\"x\",\"excluded\":\"pattern\"},\n"
              "[{\"name\":\"u\",\"read_error\":true}],\n"
              "[{\"name\":\"s\",\"dev\":9},\n"
              "{\"name\":\"h\",\"asize\":1,\"dsize\":4096,\"ino\":3,\"hlnkc\":true,\"nlink\":2}],\n"
              "{\"name\":\"k\",\"asize\":1,\"ino\":3,\"nlink\":2,\"dev\":9,\"x\":[{}]}]]\n");

    TOptions options = DefaultOptions();
    const std::string store = (seeds / "settings-store").string();
    // The settings library writes its store inside the given folder, and the seed is a copy of
    // that file.
    SaveSettings(options, store);
    std::filesystem::create_directories(seeds / "fuzz_settings_reader");
    std::filesystem::copy_file(SettingsFilePath(store),
                               seeds / "fuzz_settings_reader" / "defaults.conf",
                               std::filesystem::copy_options::overwrite_existing);
    // The values put separators, quotes, '=', ';', backslashes, a leading space and a negative
    // theme into the store, all through the program's own writer.
    options.Reginfo.ExPaths = "/a b/|/x|y/|/\xC3\xA9/|";
    options.Reginfo.ExFiles = "*.tmp|[a-c-e]*|\"q\"";
    options.Reginfo.CSVSep = "\xC2\xA7";
    options.Reginfo.Decimals = " 2";
    options.Reginfo.DefExpPath = "/exports/with = sign;and\\backslash";
    options.HistoryList = {"/home/", "/srv/da ta/", "/\xFF/"};
    options.Theme = -3;
    SaveSettings(options, store);
    std::filesystem::copy_file(SettingsFilePath(store),
                               seeds / "fuzz_settings_reader" / "awkward.conf",
                               std::filesystem::copy_options::overwrite_existing);
    // The temporary store is removed once both of its copies are taken.
    std::filesystem::remove_all(store);

    // Type names and masks hold pipes, bracket ranges, an unclosed bracket and non-UTF-8 bytes, so
    // the custom types target meets masks that may fail to compile.
    CustTypes() = {{"Junk Files", "*.bak *.old *~ Thumbs.db"},
                   {"Caf\xC3\xA9", "*.CAF\xC3\x89 ?.txt [\xC3\xA0-\xC3\xAB]* [a-c-e]*"},
                   {"Big Size Files", "*.iso"},
                   {"Broken", "[x *.ok"},
                   {"Pipes|in|masks", "a|b *.\xFF"}};
    // The file is written as the program writes it, through CustTypesText.
    WriteSeed(seeds / "fuzz_custom_types" / "awkward.dat", CustTypesText(CustTypes()));
    return 0;
}
