/*
 * Turns a change tree into text: the tab-separated summary and the CSV document. Both reach
 * folders by their index in Folders(): the summary lists only those LargestSizeChanges picks,
 * while the CSV writes every folder in depth-first order, each followed by its own files,
 * Files()[firstFile, +fileCount). Rows are built by small appenders into one string.
 * WriteChangeCsv hands that string to `write` whenever it reaches kCsvPiece bytes, and once more
 * at the end.
 */
#include "compare/ChangeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/CsvText.h"

namespace fscope {

namespace {

// A threshold, not a cap: a piece is handed on once it reaches this size, so it may run over by
// one row.
constexpr size_t kCsvPiece = 64 * 1024;

void AppendBytes(std::string& out, double bytes) {
    char buf[40];
    // "%.0f" rounds to whole bytes and never uses an exponent, so 1e12 prints as 1000000000000.
    std::snprintf(buf, sizeof buf, "%.0f", bytes);
    out += buf;
}

void AppendChange(std::string& out, double change) {
    // Only a positive change gets '+'. A negative one already carries its '-' from snprintf, and
    // zero stays "0".
    if (change > 0) out += '+';
    AppendBytes(out, change);
}

void AppendCount(std::string& out, int64_t count) { out += std::to_string(count); }

void AppendSummaryLine(std::string& out, const char* name, int64_t count) {
    out.append(name).push_back('\t');
    AppendCount(out, count);
    out += '\n';
}

const char* FolderChangeText(const TFolderChange& folder) {
    switch (folder.presence) {
        case TFolderPresence::OnlyNewer:
            return "New";
        case TFolderPresence::OnlyOlder:
            return "Removed";
        case TFolderPresence::Both:
            break;
    }
    return folder.Changed() ? "Changed" : "Unchanged";  // only the root can be unchanged
}

const char* FileChangeText(TFileChangeKind kind) {
    switch (kind) {
        case TFileChangeKind::New:
            return "New";
        case TFileChangeKind::Removed:
            return "Removed";
        case TFileChangeKind::Grown:
            return "Grown";
        case TFileChangeKind::Shrunk:
            return "Shrunk";
        case TFileChangeKind::TimeOnly:
            return "Time only";
    }
    // Reached only for a value outside the enum; it leaves the Change field empty.
    return "";
}

// Appends then, now and the change of one figure, each after `separator`.
void AppendFigure(std::string& out, double then, double now, char separator) {
    out += separator;
    AppendBytes(out, then);
    out += separator;
    AppendBytes(out, now);
    out += separator;
    AppendChange(out, now - then);
}

void AppendCsvFigure(std::string& out, double then, double now) {
    AppendFigure(out, then, now, ',');
}

void AppendCsvFolder(std::string& out, const TFolderChange& folder, std::string_view path) {
    out += "Folder,";
    out += FolderChangeText(folder);
    out += ',';
    AppendCsvField(out, path, ",");
    AppendCsvFigure(out, folder.then.size, folder.now.size);
    AppendCsvFigure(out, folder.then.alloc, folder.now.alloc);
    // Written as then/now pairs, in the order of the header's last four columns.
    for (const int64_t count :
         {folder.then.files, folder.now.files, folder.then.folders, folder.now.folders}) {
        out += ',';
        AppendCount(out, count);
    }
    out += "\r\n";
}

void AppendCsvFile(std::string& out, const TFileChange& file, std::string_view path) {
    out += "File,";
    out += FileChangeText(file.kind);
    out += ',';
    AppendCsvField(out, path, ",");
    AppendCsvFigure(out, file.SizeThen(), file.SizeNow());
    // A side where the file is missing counts 0 on disk, as SizeThen and SizeNow do for size.
    AppendCsvFigure(out, file.older ? file.older->AllocSize() : 0,
                    file.newer ? file.newer->AllocSize() : 0);
    // Four empty fields keep a file row at the header's 13 columns.
    out += ",,,,\r\n";
}

}  // namespace

std::vector<uint32_t> LargestSizeChanges(const TChangeTree& tree, size_t count) {
    std::vector<uint32_t> changed;
    const auto& folders = tree.Folders();
    // Starts at 1 to leave out the root, which is always at index 0.
    for (uint32_t i = 1; i < folders.size(); ++i)
        if (folders[i].SizeChange() != 0) changed.push_back(i);
    auto larger = [&](uint32_t a, uint32_t b) {
        return std::fabs(folders[a].SizeChange()) > std::fabs(folders[b].SizeChange());
    };
    // Clamped so the middle iterator stays in range when fewer folders changed than were asked
    // for.
    count = std::min(count, changed.size());
    std::partial_sort(
        changed.begin(), changed.begin() + count, changed.end(),
        [&](uint32_t a, uint32_t b) { return larger(a, b) || (!larger(b, a) && a < b); });
    changed.resize(count);
    return changed;
}

void AppendChangeRow(std::string& out, std::string_view path, double then, double now) {
    AppendTableField(out, path);
    AppendFigure(out, then, now, '\t');
    out += '\n';
}

std::string ChangeSummaryText(const TChangeTree& tree, size_t count) {
    const TFolderChange& root = tree.Root();
    std::string out = "Compared\t";
    AppendTableField(out, tree.RootPath());
    out += "\nSize then\t";
    AppendBytes(out, root.then.size);
    out += "\nSize now\t";
    AppendBytes(out, root.now.size);
    out += "\nSize change\t";
    AppendChange(out, root.SizeChange());
    out += '\n';
    AppendSummaryLine(out, "New files", root.changes.newFiles);
    AppendSummaryLine(out, "Removed files", root.changes.removedFiles);
    AppendSummaryLine(out, "Changed files", root.changes.ChangedFiles());
    AppendSummaryLine(out, "New folders", root.changes.newFolders);
    AppendSummaryLine(out, "Removed folders", root.changes.removedFolders);
    out += '\n';
    out += kChangeTableHead;
    for (const uint32_t index : LargestSizeChanges(tree, count)) {
        const TFolderChange& folder = tree.Folders()[index];
        AppendChangeRow(out, tree.FolderPath(index), folder.then.size, folder.now.size);
    }
    return out;
}

void WriteChangeCsv(const TChangeTree& tree, const std::function<void(std::string_view)>& write) {
    std::string out =
        "Type,Change,Path,Size then,Size now,Size change,On disk then,On disk now,"
        "On disk change,Files then,Files now,Folders then,Folders now\r\n";
    auto flushWhenFull = [&] {
        if (out.size() < kCsvPiece) return;
        write(out);
        out.clear();
    };
    const auto& folders = tree.Folders();
    std::string path;
    for (uint32_t i = 0; i < folders.size(); ++i) {
        const TFolderChange& folder = folders[i];
        // FolderPath ends in '/', so each file's path is this folder path with the file name
        // appended.
        path = tree.FolderPath(i);
        AppendCsvFolder(out, folder, path);
        flushWhenFull();
        const size_t folderPathLength = path.size();
        for (uint32_t f = folder.firstFile; f < folder.firstFile + folder.fileCount; ++f) {
            const TFileChange& file = tree.Files()[f];
            // Cuts the previous file's name off before the next one is appended, so FolderPath is
            // not rebuilt for every file.
            path.resize(folderPathLength);
            path.append(file.Name());
            AppendCsvFile(out, file, path);
            flushWhenFull();
        }
    }
    // The last piece. It is empty when the final row's flush just cleared `out`.
    write(out);
}

}  // namespace fscope
