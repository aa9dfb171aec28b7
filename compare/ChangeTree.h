#pragma once
// The result of comparing two reports of the same folder: the folders whose subtree changed,
// as a tree in depth-first order, and the files that changed, grouped by their folder.
//
// The tree refers to the nodes of both reports (it copies no names): both reports must outlive
// it and must not change while it is read. Folders with nothing changed below them are left
// out, so the tree's size follows the number of changes, not the size of the reports.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FoldInfo.h"

namespace fscope {

inline constexpr uint32_t kNoFolder = UINT32_MAX;

// A folder's subtree totals in one report: every file below it, every folder below it (the
// folder itself not counted among the folders); the size on disk holds the own blocks of the
// folder and of every folder below it.
struct TSubtreeTotals {
    double size = 0;
    double alloc = 0;
    int64_t files = 0;
    int64_t folders = 0;
};

// Changed entries in a folder's subtree.
struct TChangeCounts {
    int64_t newFiles = 0;
    int64_t removedFiles = 0;
    int64_t grownFiles = 0;
    int64_t shrunkFiles = 0;
    int64_t timeOnlyFiles = 0;  // same size and size on disk, another last-write time
    int64_t newFolders = 0;
    int64_t removedFolders = 0;
    int64_t ChangedFiles() const { return grownFiles + shrunkFiles + timeOnlyFiles; }
    bool Any() const {
        return newFiles || removedFiles || ChangedFiles() || newFolders || removedFolders;
    }
};

enum class TFolderPresence : uint8_t { Both, OnlyOlder, OnlyNewer };

// One folder with a change in its subtree, or whose counted sizes changed (a file with several
// names moved its sizes to another name), or one that appeared or vanished, even empty.
struct TFolderChange {
    // The folder's node in each report; null where the folder is missing. At the tree's root a
    // null node on both sides of a Both root means the report's own top level.
    const TFoldInfo* older = nullptr;
    const TFoldInfo* newer = nullptr;
    uint32_t parent = kNoFolder;
    uint32_t firstChild = kNoFolder;   // the first changed subfolder, in the order met
    uint32_t nextSibling = kNoFolder;  // the next changed folder of the same parent
    uint32_t firstFile = 0;            // its own changed files: Files()[firstFile, +fileCount)
    uint32_t fileCount = 0;
    TFolderPresence presence = TFolderPresence::Both;
    TSubtreeTotals then;  // in the older report (zero when the folder is missing there)
    TSubtreeTotals now;   // in the newer report
    TChangeCounts changes;

    // An entry below it changed, or what it counts did with no entry below it changed: a file
    // with several names counts at its first name, so a name removed or added elsewhere moves
    // its sizes to or from this folder (and the folder's own blocks may change).
    bool Changed() const {
        return changes.Any() || now.size != then.size || now.alloc != then.alloc;
    }
    double SizeChange() const { return now.size - then.size; }
    double AllocChange() const { return now.alloc - then.alloc; }
    // The folder's own name bytes ("" at the root).
    std::string_view Name() const;
};

enum class TFileChangeKind : uint8_t { New, Removed, Grown, Shrunk, TimeOnly };

// A file that is new, removed, grown, shrunk or changed in time only.
struct TFileChange {
    const TFoldInfo* older = nullptr;  // null for a new file
    const TFoldInfo* newer = nullptr;  // null for a removed file
    uint32_t folder = 0;               // index of its folder in Folders()
    TFileChangeKind kind = TFileChangeKind::New;

    double SizeThen() const { return older ? older->FSize : 0; }
    double SizeNow() const { return newer ? newer->FSize : 0; }
    double SizeChange() const { return SizeNow() - SizeThen(); }
    std::string_view Name() const { return (newer ? newer : older)->FName.view(); }
};

class TChangeTree {
public:
    TChangeTree() = default;
    TChangeTree(std::string rootPath, std::vector<TFolderChange> folders,
                std::vector<TFileChange> files)
        : rootPath_(std::move(rootPath)), folders_(std::move(folders)), files_(std::move(files)) {}
    // A tree at folder level, made from recorded folder figures without reports: no node and no
    // file; `names` holds each folder's name below its parent ("" for the root; several names
    // joined by '/' where the folders between were not recorded).
    TChangeTree(std::string rootPath, std::vector<TFolderChange> folders,
                std::vector<std::string> names)
        : rootPath_(std::move(rootPath)), folders_(std::move(folders)), names_(std::move(names)) {}

    // The folder both reports were compared over, ending in '/'.
    const std::string& RootPath() const { return rootPath_; }
    // Depth-first, parents before their children; [0] is the root (always present).
    const std::vector<TFolderChange>& Folders() const { return folders_; }
    const std::vector<TFileChange>& Files() const { return files_; }
    const TFolderChange& Root() const { return folders_.front(); }

    // True for a tree made from recorded folder figures: its files and its counts of new and
    // removed files are not known.
    bool FolderLevel() const { return !names_.empty(); }
    // A folder's name below its parent in the tree ("" at the root).
    std::string_view FolderName(uint32_t folder) const {
        return names_.empty() ? folders_[folder].Name() : std::string_view(names_[folder]);
    }

    // The full path of a folder of the tree, ending in '/', and of a changed file.
    std::string FolderPath(uint32_t folder) const;
    std::string FilePath(const TFileChange& file) const;

private:
    std::string rootPath_;
    std::vector<TFolderChange> folders_;
    std::vector<TFileChange> files_;
    std::vector<std::string> names_;  // FolderLevel trees only
};

}  // namespace fscope
