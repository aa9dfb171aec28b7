#pragma once
// Files with the same content below a folder of a report. Candidates are grouped by their size
// in the snapshot (empty files and links left out), then by an XXH3-128 hash of their first and
// last blocks; files of one such group are then compared byte for byte, side by side, and only
// files whose bytes are equal are the same content (a hash alone can be fooled). Only files
// that share a size with another are opened, and in a group of up to openAtOnce files none is
// read whole more than once. Names of one file (hard links: same device
// and inode) are read once and are never duplicates of each other. A file whose size or
// modification time no longer matches the snapshot is skipped and counted as changed; one that
// cannot be opened or read is skipped and counted as unreadable. Memory does not grow with file
// size: content is read in blocks of a fixed size.
//
// Runs on a worker over a report no one changes meanwhile; the results hold references to its
// nodes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "reports/ReportWalk.h"
#include "viewer/FileList.h"

namespace fscope {

class IContentFiles;
class IContentHasher;

struct TContentSearchOptions {
    const std::atomic<bool>* stop = nullptr;  // checked between files and between blocks
    // Called from the searching thread as each candidate is read: its path, the candidates
    // done and the number of candidates.
    std::function<void(const std::string& path, int64_t done, int64_t total)> progress;
    IContentFiles* files = nullptr;    // null: the real file system
    IContentHasher* hasher = nullptr;  // null: XXH3-128 (viewer/ContentHash.h)
    size_t edgeBlock = 4096;           // bytes hashed at each end in the second pass
    size_t readBlock = 1 << 20;        // bytes read at a time from a file compared with others
    size_t openAtOnce = 256;           // files compared side by side at most (open at once)
};

// One set of files with equal content. `files` holds every name, by path; `copies` is the
// number of distinct files (a hard-linked file counts once).
struct TContentGroup {
    uint64_t size = 0;
    std::vector<TFoldInfo*> files;
    std::vector<uint32_t> fileIds;  // per name: which distinct file (0..copies-1)
    uint32_t copies = 0;
    uint64_t Wasted() const { return copies > 1 ? size * (copies - 1) : 0; }
};

struct TContentSearchResult {
    std::vector<TContentGroup> groups;  // by space to win, largest first
    int64_t changed = 0;                // names skipped: gone or changed since the snapshot
    int64_t unreadable = 0;             // names skipped: could not be opened or read
    int64_t candidates = 0;             // names that shared a size with another
    uint64_t bytesRead = 0;
    bool stopped = false;  // the stop flag ended the search; groups are partial
};

TContentSearchResult FindContentDuplicates(const TReportScope& source,
                                           const TContentSearchOptions& options = {});

inline constexpr const char* kContentDupTitle = "Duplicate Files (same content)";

// The File Viewer list of a search: the groups' names in group order, with the group of each.
TFileList ContentDuplicateList(const TContentSearchResult& result);

// What the status line says of the rows shown: groups still holding two or more distinct
// files, the names in those groups, and the bytes all copies but one per group take.
struct TGroupSummary {
    int64_t groups = 0;
    int64_t files = 0;
    uint64_t wasted = 0;
};
TGroupSummary SummarizeGroups(std::span<TFoldInfo* const> rows, const TFileGroups& groups);

// What the search left out, "" when nothing: "skipped: 2 changed since the scan, 1 unreadable".
std::string SkippedText(int64_t changed, int64_t unreadable);
// The status line: "3 groups, 8 files, <wasted> wasted", then what was skipped in brackets.
std::string GroupStatusText(const TGroupSummary& summary, const std::string& wasted,
                            const TFileGroups& groups);

}  // namespace fscope
