// Time to build and write every export document over 100,000 rows (the target is under one
// second each). The rows are an in-memory report of one folder holding 100,000 files with
// names of mixed text (non-ASCII, '&', the separator), so escaping and quoting are exercised.
// Usage: fscope_bench_export [rows] [output folder]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Folioscope.h"
#include "export/ExportToFile.h"
#include "platform/DateTimeText.h"

using namespace fscope;

namespace {

// Reads CLOCK_PROCESS_CPUTIME_ID, which counts every thread of the process, and joins seconds and
// nanoseconds into one figure: 2 s and 500,000,000 ns give 2.5.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Wall-clock and CPU time of one export. The CPU time is the figure to compare with the
// target on a busy machine, where the wall-clock time also counts waiting for a processor.
struct TTiming {
    double wall = 0, cpu = 0;
};

// Both starts are read before `work` and both ends after it, so each figure covers everything the
// lambda does, including writing the file when it saves.
TTiming Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds() - cpuStart};
}

// The label is padded to 30 characters so the figures of all twelve exports line up in columns.
void Report(const char* what, TTiming t, size_t bytes) {
    std::printf("%-30s %7.3f s wall %7.3f s cpu %10zu bytes\n", what, t.wall, t.cpu, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    // The row count defaults to 100,000. A first argument that is not a number parses as 0 and
    // gives documents with no rows. The output folder defaults to the system temporary folder.
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const std::string outDir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();

    TFolioscope report;
    report.FRootPath = "/bench/data/";
    TFoldInfo* folder = report.NewFolder(nullptr, "folder");
    folder->SetType(kFolderTypeName, 0);
    std::vector<TFoldInfo*> rows;
    rows.reserve(count);
    // The names cycle through these four stems by row. One holds non-ASCII bytes, one holds '&'
    // and angle brackets for markup escaping, and one holds the comma the CSV settings use as
    // separator, so it must be quoted.
    const char* stems[] = {"report", "caf\xC3\xA9 menu", "a&b <draft>", "one,two"};
    for (size_t i = 0; i < count; ++i) {
        TFoldInfo* f = report.NewFile(
            folder, std::string(stems[i % 4]) + std::to_string(i) + (i % 3 ? ".txt" : ".jpeg"));
        // At the default count the largest size is 99,999 × 37 = 3,699,963, so the modulo only
        // wraps on larger runs. Row 200,000 gives 7,400,000 mod 5,000,000 = 2,400,000.
        f->FSize = static_cast<double>(i * 37 % 5000000);
        // The allocation rounds down to whole 4096-byte blocks and then adds one block, so a size
        // of 0 gives 4096 and a size of exactly 4096 gives 8192.
        f->SetAllocSize((static_cast<int64_t>(f->FSize) / 4096 + 1) * 4096.0);
        f->FAttr = i % 2 ? 0x20 : 0x21;
        // Days stay in 1–28 so every month gives a valid date. Years run from 2020 to 2024 and the
        // other fields cycle by row.
        f->FModified = EncodeDateTime(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 7);
        f->FCreated = f->FModified - 3.25;
        f->FAccessed = f->FModified + 1;
        f->SetType(i % 3 ? "Text Document" : "JPEG Image", 1);
        rows.push_back(f);
    }
    std::vector<size_t> selected;  // no selection: the whole list

    TExportContext context;
    context.settings = {"GEN", "2", ","};
    context.pathBoxText = report.FRootPath + "folder/";
    // A fixed "now" makes the document text independent of when the benchmark is run.
    context.now = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    const auto noShortNames = [](const std::string&) { return std::string(); };

    TFolderListRows explorer;
    explorer.report = &report;
    explorer.rows = rows;
    // Every column is marked visible, so each one is formatted and counted in the timing.
    explorer.visible.set();
    // The percentage is the size over 1e9, so a 5,000,000-byte file shows 0.005.
    explorer.percentOf = [](const TFoldInfo& n) { return n.FSize / 1e9; };
    explorer.shortPathName = noShortNames;

    TViewerList viewer;
    viewer.report = &report;
    viewer.rows = rows;
    viewer.selected = selected;
    viewer.visible.set();
    viewer.title = "All Files from /bench/data/";
    viewer.shortPathName = noShortNames;

    // The vector is sized once and never grown, so the pointers kept in folderRows stay valid. The
    // names carry '&' so the markup formats must escape them.
    std::vector<TAllFoldInfo> folders(count);
    std::vector<const TAllFoldInfo*> folderRows;
    for (size_t i = 0; i < count; ++i) {
        folders[i].FName = "folder & " + std::to_string(i);
        folders[i].FPath = "/bench/data/folder & " + std::to_string(i) + "/";
        folders[i].FSize = static_cast<double>(i * 4099);
        folders[i].FAllocSize = folders[i].FSize + 4096;
        folders[i].FFileCount = static_cast<int32_t>(i % 100);
        folders[i].FModified = EncodeDateTime(2023, 6, 1 + i % 28, 10, 0, 0);
        folderRows.push_back(&folders[i]);
    }
    std::vector<TSummaryRow> summaryRows;
    for (size_t i = 0; i < count; ++i) {
        summaryRows.push_back({"Owner <x>", "domain", static_cast<int32_t>(i), i * 10.0, i * 12.0});
    }

    std::printf("%zu rows, documents written to %s\n", count, outDir.c_str());
    // Each format runs all four exports in turn. They all write to the same file, which each
    // export overwrites.
    const struct {
        const char* name;
        TExportFormat format;
    } formats[] = {
        {"html", TExportFormat::Html}, {"csv", TExportFormat::Csv}, {"xml", TExportFormat::Xml}};
    for (const auto& f : formats) {
        const std::string file = outDir + "/fscope_bench_export." + f.name;
        std::string doc;

        // The document is built in memory and then saved inside the timing. Its size comes from
        // `doc`, which outlives the lambda.
        TTiming s = Seconds([&] {
            doc = f.format == TExportFormat::Html  ? ExportFolderListHtml(explorer, context)
                  : f.format == TExportFormat::Csv ? ExportFolderListCsv(explorer, context)
                                                   : ExportFolderListXml(explorer, context);
            SaveExport(file, doc);
        });
        Report((std::string("File Explorer list, ") + f.name).c_str(), s, doc.size());

        // This export writes the file itself, so its size is read back from disk afterwards.
        s = Seconds([&] { ExportViewerToFile(f.format, file, viewer, context); });
        Report((std::string("File Viewer list, ") + f.name).c_str(), s,
               std::filesystem::file_size(file));

        TAllFoldersList list;
        // The lambda returns the vector by value, so each call hands the exporter a fresh copy of
        // the pointers.
        list.rows = [&] { return folderRows; };
        list.visible.set();
        list.reportTotal = 1e12;
        s = Seconds([&] {
            SaveExport(file, f.format == TExportFormat::Html  ? ExportAllFoldersHtml(list, context)
                             : f.format == TExportFormat::Csv ? ExportAllFoldersCsv(list, context)
                                                              : ExportAllFoldersXml(list, context));
        });
        Report((std::string("All folders list, ") + f.name).c_str(), s,
               std::filesystem::file_size(file));

        TSummaryReport owners;
        owners.rows = [&] { return summaryRows; };
        owners.reportTotal = 1e12;
        s = Seconds([&] {
            SaveExport(file, f.format == TExportFormat::Html
                                 ? ExportReportHtml(TReportKind::Owner, owners, context)
                             : f.format == TExportFormat::Csv
                                 ? ExportReportCsv(TReportKind::Owner, owners, context)
                                 : ExportReportXml(TReportKind::Owner, owners, context));
        });
        Report((std::string("Owner report, ") + f.name).c_str(), s,
               std::filesystem::file_size(file));
        // The file is removed only after all four exports of this format have run.
        std::filesystem::remove(file);
    }

    return 0;
}
