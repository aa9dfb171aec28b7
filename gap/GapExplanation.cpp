/*
 * Explains why df's used figure exceeds what a scan recorded. ExplainGap first locates the folder
 * among the mounts and returns a reason, with no rows, unless the folder is the mount point of a
 * whole file system. It then reads statvfs and QueryVolume and walks the report through
 * MeasureScanOnFileSystem. Next it appends rows in TGapPart order and ends with Unexplained, which
 * is the difference minus each known row in the difference. The watch's stop is checked after the
 * walk and after the hidden-folder measurement, and a stop clears all rows.
 */
#include "gap/GapExplanation.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "engine/Folioscope.h"
#include "gap/FileSystemParts.h"
#include "gap/FileSystemScope.h"
#include "gap/ScanOnFileSystem.h"
#include "platform/CoveredSpace.h"
#include "platform/OpenDeletedFiles.h"

namespace fscope {

namespace {
int64_t Signed(uint64_t bytes) { return static_cast<int64_t>(bytes); }

// Strips trailing '/' but keeps the root: "/home/" becomes "/home" and "/" stays "/".
// FindFileSystemScope expects that form, while FRootPath ends in '/'.
std::string WithoutTrailingDelim(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// `path` (absolute, under `mountPoint`) relative to it.
std::string RelativeTo(const std::string& path, const std::string& mountPoint) {
    // For path "/home/a/b/" under "/home", substr(5) gives "/a/b/" and trimming gives "a/b". For
    // the root mount, only the first '/' is skipped.
    std::string relative = path.substr(mountPoint == "/" ? 1 : mountPoint.size());
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    return relative;
}

// innerBytes[i] lines up with scope.inner[i] because ExplainGap passes the inner mount points in
// the same order. The row is outside the difference, since the walk left these entries out of both
// sides.
TGapRow OtherFileSystemsRow(const TFileSystemScope& scope, const TScanOnFileSystem& scan) {
    TGapRow row =
        MakeGapRow(TGapPart::OtherFileSystems, "Other file systems mounted inside", false);
    uint64_t sum = 0;
    for (size_t i = 0; i < scope.inner.size(); ++i) {
        const TMountEntry& inner = scope.inner[i];
        sum += scan.innerBytes[i];
        std::string detail = inner.type + " " + inner.source;
        // A mount of the same device would repeat df's own figure, so the df figure is added only
        // for another file system, and only when QueryVolume succeeds.
        if (inner.device == scope.mount.device)
            detail += ", the same file system mounted again: its entries count at their own place";
        else if (const TVolumeInfo volume = QueryVolume(inner.mountPoint); volume.ok)
            detail += ", df used " + std::to_string(volume.usedBytes);
        row.items.push_back({inner.mountPoint, scan.innerBytes[i], detail});
    }
    row.bytes = Signed(sum);
    row.note =
        "what the scan found in them, left out of its figure above; not part of the "
        "difference";
    return row;
}

TGapRow OpenDeletedRow(uint64_t device) {
    TGapRow row = MakeGapRow(TGapPart::OpenDeletedFiles, "Deleted files still open", true);
    const TOpenDeletedFiles open = FindOpenDeletedFiles(device);
    uint64_t sum = 0;
    for (const TOpenDeletedFile& file : open.files) {
        sum += file.allocatedBytes;
        std::string holders;
        for (const TFileHolder& holder : file.holders)
            holders += (holders.empty() ? "" : ", ") + holder.processName + " (" +
                       std::to_string(holder.pid) + ")";
        row.items.push_back({file.path, file.allocatedBytes, "held open by " + holders});
    }
    row.bytes = Signed(sum);
    row.note = "their blocks are freed when the last holder closes them";
    // Files held only by unreadable processes are missed, so the note gives their count.
    if (open.unreadableProcesses > 0)
        row.note += "; " + std::to_string(open.unreadableProcesses) +
                    " processes could not be looked at (another user's: as root they can)";
    return row;
}

// Measures, as root, what the inner mounts cover and what the unreadable folders hold.
void MeasureHiddenRows(const TFileSystemScope& scope, const TScanOnFileSystem& scan, TGapRow& under,
                       TGapRow& unreadable) {
    std::vector<TCoveredFolder> folders;
    for (const TMountEntry& inner : scope.inner)
        folders.push_back({RelativeTo(inner.mountPoint, scope.mount.mountPoint), true, {}, {}});
    for (const TUnreadableFolder& folder : scan.unreadable)
        folders.push_back({RelativeTo(folder.path, scope.mount.mountPoint), false, {}, {}});
    std::string reason;
    // With nothing to measure there is no call, and the rows count as measured with 0 bytes.
    const bool measured =
        folders.empty() || MeasureCoveredFolders(scope.mount.mountPoint, folders, reason);
    size_t i = 0;
    // folders holds the inner mounts first and then the unreadable folders. i therefore runs on
    // across both rows while k restarts at each row.
    for (TGapRow* row : {&under, &unreadable}) {
        const size_t count = row == &under ? scope.inner.size() : scan.unreadable.size();
        uint64_t sum = 0;
        size_t unknown = 0;
        for (size_t k = 0; k < count; ++k, ++i) {
            const TCoveredFolder& folder = folders[i];
            if (folder.allocatedBytes)
                sum += *folder.allocatedBytes;
            else
                ++unknown;
            const std::string why = row == &unreadable ? scan.unreadable[k].reason : "";
            // If the whole measurement failed, its single reason becomes every item's error.
            const std::string error = measured ? folder.error : reason;
            const std::string detail = why + (why.empty() || error.empty() ? "" : "; ") +
                                       (error.empty() ? "" : "not measured: " + error);
            const std::string entry =
                row == &under ? scope.inner[k].mountPoint : scan.unreadable[k].path;
            row->items.push_back({entry, folder.allocatedBytes, detail});
        }
        // The figure is set when at least one entry was measured or there were none. With 3
        // entries and 2 measured, bytes is their sum and the note says "1 not measured". With all
        // unmeasured, bytes stays empty and takes nothing from the rest.
        if (unknown < count || count == 0) row->bytes = Signed(sum);
        if (unknown > 0)
            row->note += (row->note.empty() ? "" : "; ") + std::to_string(unknown) +
                         " not measured (" + (measured ? "see each" : reason) +
                         "): what they hold stays in the unexplained rest";
    }
}
}  // namespace

// Returns the first row of that part, or null when the explanation has none, as when it is not ok
// or the file system has no snapshots row.
const TGapRow* TGapExplanation::Row(TGapPart part) const {
    for (const TGapRow& row : rows)
        if (row.part == part) return &row;
    return nullptr;
}

TGapExplanation ExplainGap(const TFolioscope& report, const TGapWatch& watch) {
    TGapExplanation result;
    result.folder = report.FRootPath;
    const std::string folder = WithoutTrailingDelim(report.FRootPath);
    const TFileSystemScope scope = FindFileSystemScope(folder, ReadMountTable());
    result.mountPoint = scope.mount.mountPoint;
    result.device = scope.mount.source;
    result.fileSystem = scope.mount.type;
    result.mountToScan = scope.mountToScan;
    // Returning here leaves ok false and rows empty, and no figures are read.
    if (!scope.wholeFileSystem) {
        result.reason = scope.reason;
        return result;
    }
    struct statvfs figures;
    if (statvfs(folder.c_str(), &figures) != 0) {
        result.reason = "\"" + folder + "\": " + std::strerror(errno);
        return result;
    }
    const TVolumeInfo volume = QueryVolume(folder);
    std::vector<std::string> innerPaths;
    // Kept in scope.inner's order so that the walk's innerBytes indices match it.
    for (const TMountEntry& inner : scope.inner) innerPaths.push_back(inner.mountPoint);
    const TScanOnFileSystem scan =
        MeasureScanOnFileSystem(report, scope.mount.device, innerPaths, watch);
    // Between the steps: a stop leaves a result without rows.
    const auto stopped = [&] {
        if (!watch.Stopped()) return false;
        result.stopped = true;
        result.reason = "stopped";
        result.rows.clear();
        return true;
    };
    // A walk stopped partway gives partial sums, so they are discarded instead of shown.
    if (stopped()) return result;

    const int64_t used = Signed(volume.usedBytes);
    const int64_t found = Signed(scan.fileBytes);
    auto& rows = result.rows;
    rows.push_back(MakeGapRow(TGapPart::DfUsed, "Used (df)", false, used,
                              "(f_blocks - f_bfree) * f_frsize, as df -B1 shows it"));
    rows.push_back(MakeGapRow(TGapPart::FoundByScan, "Found by the scan", false, found,
                              std::to_string(scan.files) +
                                  " files' size on disk as the report holds it, each file once; "
                                  "entries in other file systems left out"));
    // The difference row is outside the difference so that it is not subtracted from itself.
    rows.push_back(
        MakeGapRow(TGapPart::Difference, "Difference", false, used - found, "taken apart below"));
    rows.push_back(MakeGapRow(TGapPart::FolderBlocks, "Folders' own blocks", true,
                              Signed(scan.folderBytes),
                              std::to_string(scan.folders) +
                                  " folders: their listings take blocks the report gives no size"));
    // Both rows are created now, measured together, then pushed at their places in TGapPart order:
    // unreadable before the other file systems, and under after the open deleted files.
    TGapRow unreadable =
        MakeGapRow(TGapPart::UnreadableFolders, "Folders that could not be read", true);
    TGapRow under =
        MakeGapRow(TGapPart::UnderMountPoints, "Hidden under mount points", true, std::nullopt,
                   "files in the folders other file systems are mounted over");
    watch.Tell("Measuring what mounts cover and folders that could not be read");
    MeasureHiddenRows(scope, scan, under, unreadable);
    if (stopped()) return result;
    rows.push_back(std::move(unreadable));
    rows.push_back(OtherFileSystemsRow(scope, scan));
    watch.Tell("Looking for deleted files still open");
    rows.push_back(OpenDeletedRow(scope.mount.device));
    rows.push_back(std::move(under));
    rows.push_back(MakeGapRow(TGapPart::ReservedBlocks, "Reserved blocks", false,
                              Signed(volume.reservedBytes),
                              "free blocks only root may use: df counts them neither as used nor "
                              "as available; not part of the difference"));
    watch.Tell("Reading the file system's metadata figures");
    rows.push_back(MetadataRow(scope.mount, figures));
    if (std::optional<TGapRow> snapshots = SnapshotsRow(scope.mount))
        rows.push_back(std::move(*snapshots));

    // Example: used 10,000 and found 7,000 give a difference of 3,000. Taking away folder blocks
    // 400, unreadable 1,000, open deleted 500 and metadata 100 leaves 1,000. Reserved blocks,
    // other file systems and rows without a figure are skipped.
    int64_t rest = used - found;
    for (const TGapRow& row : rows)
        if (row.inDifference && row.bytes) rest -= *row.bytes;
    // A negative rest is kept as it is, and its note says the parts overshoot.
    rows.push_back(MakeGapRow(TGapPart::Unexplained, "Unexplained", true, rest,
                              rest < 0 ? "the parts above come to more than the difference"
                                       : "what none of the parts above accounts for"));
    // ok is set only when every row, Unexplained included, has been added.
    result.ok = true;
    return result;
}

}  // namespace fscope
