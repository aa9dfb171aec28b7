#pragma once
// Add to Zip without a window: which of the selected entries go into the archive under the
// options of the File Compression Tool, and writing them. The plan says exactly what will be
// packed, so "delete after compressing" deletes that and nothing else.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

struct TZipOptions {
    // Members named by their path from the file-system root (without the leading '/'); else
    // relative to `baseFolder`, the folder shown (entries outside it keep their whole path).
    bool folderPaths = true;
    bool subfolders = false;   // a selected folder adds everything below it, not only its files
    bool system = false;       // devices, FIFOs and sockets are considered (and never packable)
    bool archiveOnly = false;  // only files with the archive attribute
    bool hidden = false;       // names beginning with '.' (files, and folders to enter)
    std::string baseFolder;
};

struct TZipMember {
    std::string name;  // relative: no leading '/', no "." or ".." part; folders end in '/'
    std::string path;  // the entry on disk, built from its node
    TFoldInfo* node = nullptr;
    bool folder = false;
    // The file as planned (regular file, device and inode), checked again when it is read.
    uint64_t device = 0, inode = 0;
    int64_t modified = 0;
};

struct TZipSkip {
    std::string path;
    std::string reason;
};

struct TZipPlan {
    std::vector<TZipMember> members;  // selection order, each folder before what is in it
    std::vector<TZipSkip> skipped;    // met and left out (by the options or because unpackable)
    // The fewest entries that cover exactly what the members hold: a folder stands for itself
    // only when everything in it, on disk as in the snapshot, is packed; else the packed
    // entries inside it are listed. The entries to delete after compressing.
    std::vector<TFoldInfo*> packed;
};

// Plans the archive `archivePath` from the selected entries of `report` (each once; entries
// below another selected folder count with it). Links are never followed (a link is skipped),
// only regular files are packed, and the archive itself is never packed.
TZipPlan PlanZip(const TFolioscope& report, std::span<TFoldInfo* const> selected,
                 const TZipOptions& options, const std::string& archivePath);

// Writes the plan's members into a new archive at `archivePath`: under a temporary name in the
// same folder, renamed into place only when complete, so a failure leaves any earlier file at
// that path as it was. Files are read without following links and must still be the files
// planned. Throws EZipError or EFileWriteError with the reason; then nothing was packed.
// `progress` runs on the calling thread while data is compressed.
void WriteZip(const TZipPlan& plan, const std::string& archivePath,
              const std::function<void()>& progress = {});

}  // namespace fscope
