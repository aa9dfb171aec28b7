#include "compare/CompareReports.h"

#include <cmath>
#include <optional>

#include "compare/NameIndex.h"
#include "engine/TextHelpers.h"
#include "platform/DateTimeText.h"

namespace fscope {

namespace {

// Where the comparison starts in one report: a folder's children, or nothing when the report
// holds no such folder.
struct TStart {
    const TFoldList* list = nullptr;
    const TFoldInfo* node = nullptr;  // null at the report's top level
};

// The folder at `relative` (names each followed by '/') below the report's root.
TStart FindSubtree(const TFolioscope& report, std::string_view relative) {
    TStart start{&report.FItems, nullptr};
    while (!relative.empty()) {
        const size_t slash = relative.find('/');
        const std::string_view name = relative.substr(0, slash);
        relative.remove_prefix(slash + 1);
        const TFoldInfo* next = nullptr;
        for (const TFoldInfo* child : *start.list)
            if (child->IsFolder() && child->FName.view() == name) {
                next = child;
                break;
            }
        if (!next) return {};
        start = {next->FItems, next};
    }
    return start;
}

// The criteria that decided which files a custom report recorded; fields a criterion leaves
// unused do not count.
bool SameCriteria(const TFolioscope& a, const TFolioscope& b) {
    if (SplitText(a.Criteria, " ") != SplitText(b.Criteria, " ")) return false;
    if (a.FAllFiles != b.FAllFiles || a.DAllFiles != b.DAllFiles || a.AAllFiles != b.AAllFiles)
        return false;
    if (!a.FAllFiles &&
        (a.FileSize != b.FileSize || a.FileUnit != b.FileUnit || a.FileGLE != b.FileGLE))
        return false;
    if (!a.DAllFiles &&
        (a.DateType != b.DateType || std::floor(a.FromDate) != std::floor(b.FromDate) ||
         std::floor(a.ToDate) != std::floor(b.ToDate)))
        return false;
    if (!a.AAllFiles &&
        (a.AArchive != b.AArchive || a.AReadOnly != b.AReadOnly || a.ASystem != b.ASystem ||
         a.AHidden != b.AHidden || a.ACompressed != b.ACompressed || a.AOffline != b.AOffline ||
         a.ATemporary != b.ATemporary))
        return false;
    return true;
}

bool SameTime(TDateTime a, TDateTime b) {
    const std::optional<long long> x = WholeSecondsOf(a), y = WholeSecondsOf(b);
    return x && y ? *x == *y : a == b || (std::isnan(a) && std::isnan(b));
}

// How a file present in both reports changed, if at all.
std::optional<TFileChangeKind> FileChangeOf(const TFoldInfo& older, const TFoldInfo& newer) {
    if (newer.FSize != older.FSize)
        return newer.FSize > older.FSize ? TFileChangeKind::Grown : TFileChangeKind::Shrunk;
    if (newer.AllocSize() != older.AllocSize())
        return newer.AllocSize() > older.AllocSize() ? TFileChangeKind::Grown
                                                     : TFileChangeKind::Shrunk;
    // A time one of the reports does not know (an ncdu export's without -e) shows no change.
    if (older.FModified != kInvalidDateTime && newer.FModified != kInvalidDateTime &&
        !SameTime(older.FModified, newer.FModified))
        return TFileChangeKind::TimeOnly;
    return std::nullopt;
}

void AddFileTo(TSubtreeTotals& totals, const TFoldInfo& file) {
    totals.size += file.CountedSize();
    totals.alloc += file.CountedAlloc();
    ++totals.files;
}

void AddFolderTo(TSubtreeTotals& totals, const TSubtreeTotals& sub, bool present) {
    totals.size += sub.size;
    totals.alloc += sub.alloc;
    totals.files += sub.files;
    totals.folders += sub.folders + (present ? 1 : 0);
}

void AddChanges(TChangeCounts& to, const TChangeCounts& from) {
    to.newFiles += from.newFiles;
    to.removedFiles += from.removedFiles;
    to.grownFiles += from.grownFiles;
    to.shrunkFiles += from.shrunkFiles;
    to.timeOnlyFiles += from.timeOnlyFiles;
    to.newFolders += from.newFolders;
    to.removedFolders += from.removedFolders;
}

void CountFileChange(TChangeCounts& counts, TFileChangeKind kind) {
    switch (kind) {
        case TFileChangeKind::New:
            ++counts.newFiles;
            break;
        case TFileChangeKind::Removed:
            ++counts.removedFiles;
            break;
        case TFileChangeKind::Grown:
            ++counts.grownFiles;
            break;
        case TFileChangeKind::Shrunk:
            ++counts.shrunkFiles;
            break;
        case TFileChangeKind::TimeOnly:
            ++counts.timeOnlyFiles;
            break;
    }
}

// Depth-first over pairs of folders, on an explicit stack (trees may be thousands of levels
// deep). A folder's record is made when it is entered, with its own files matched at once (so
// its changed files lie together); it is dropped again when it is left with nothing changed,
// which makes it the last record then, since everything below it was dropped before.
class TComparer {
public:
    TChangeTree Run(std::string rootPath, TStart older, TStart newer) {
        Enter(older.node, newer.node, older.list, newer.list, kNoFolder);
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.nextPair < frame.pairsEnd) {
                const TPair pair = pairs_[frame.nextPair++];
                Enter(pair.older, pair.newer, pair.older ? pair.older->FItems : nullptr,
                      pair.newer ? pair.newer->FItems : nullptr, frame.record);
                continue;  // `frame` is stale from here
            }
            Leave();
        }
        return TChangeTree(std::move(rootPath), std::move(folders_), std::move(files_));
    }

private:
    struct TPair {
        const TFoldInfo* older;
        const TFoldInfo* newer;
    };
    struct Frame {
        uint32_t record;
        size_t pairsBegin, pairsEnd, nextPair;  // its subfolders in pairs_
        uint32_t lastChild;
    };

    void Enter(const TFoldInfo* older, const TFoldInfo* newer, const TFoldList* olderList,
               const TFoldList* newerList, uint32_t parent) {
        const auto record = static_cast<uint32_t>(folders_.size());
        TFolderChange& folder = folders_.emplace_back();
        folder.older = older;
        folder.newer = newer;
        folder.parent = parent;
        // A folder missing from one report has no child list there.
        folder.presence = !olderList   ? TFolderPresence::OnlyNewer
                          : !newerList ? TFolderPresence::OnlyOlder
                                       : TFolderPresence::Both;
        folder.firstFile = static_cast<uint32_t>(files_.size());
        // A folder's totals start with its own blocks, as its size on disk in a report does.
        if (olderList) folder.then.alloc = olderList->OwnAlloc();
        if (newerList) folder.now.alloc = newerList->OwnAlloc();
        const size_t pairsBegin = pairs_.size();
        MatchChildren(record, olderList, newerList);
        folders_[record].fileCount =
            static_cast<uint32_t>(files_.size()) - folders_[record].firstFile;
        stack_.push_back({record, pairsBegin, pairs_.size(), pairsBegin, kNoFolder});
    }

    // Pairs the folder's children by name and kind: files are compared at once, subfolders
    // queued in pairs_ (newer listing order, then those only the older report holds).
    void MatchChildren(uint32_t record, const TFoldList* olderList, const TFoldList* newerList) {
        TFolderChange& folder = folders_[record];
        index_.Reset(olderList);
        if (newerList) {
            for (const TFoldInfo* node : *newerList) {
                const TFoldInfo* old = index_.Take(*node);
                if (node->IsFolder()) {
                    pairs_.push_back({old, node});
                    continue;
                }
                AddFileTo(folder.now, *node);
                if (!old) {
                    AddFile(folder, record, TFileChangeKind::New, nullptr, node);
                    continue;
                }
                AddFileTo(folder.then, *old);
                if (const auto kind = FileChangeOf(*old, *node))
                    AddFile(folder, record, *kind, old, node);
            }
        }
        index_.ForEachUntaken([&](const TFoldInfo* old) {
            if (old->IsFolder()) {
                pairs_.push_back({old, nullptr});
                return;
            }
            AddFileTo(folder.then, *old);
            AddFile(folder, record, TFileChangeKind::Removed, old, nullptr);
        });
    }

    void AddFile(TFolderChange& folder, uint32_t record, TFileChangeKind kind,
                 const TFoldInfo* older, const TFoldInfo* newer) {
        files_.push_back({older, newer, record, kind});
        CountFileChange(folder.changes, kind);
    }

    // Adds the finished folder into its parent and drops its record when nothing it counts
    // changed.
    void Leave() {
        const Frame done = stack_.back();
        stack_.pop_back();
        pairs_.resize(done.pairsBegin);
        const TFolderChange& folder = folders_[done.record];
        if (folder.parent == kNoFolder) return;  // the root stays, changed or not
        TFolderChange& parent = folders_[folder.parent];
        AddFolderTo(parent.then, folder.then, folder.older != nullptr);
        AddFolderTo(parent.now, folder.now, folder.newer != nullptr);
        AddChanges(parent.changes, folder.changes);
        if (folder.presence == TFolderPresence::OnlyNewer) ++parent.changes.newFolders;
        if (folder.presence == TFolderPresence::OnlyOlder) ++parent.changes.removedFolders;
        if (!folder.Changed() && folder.presence == TFolderPresence::Both) {
            folders_.pop_back();  // the last record: see the class comment
            return;
        }
        Frame& parentFrame = stack_.back();
        if (parentFrame.lastChild == kNoFolder)
            parent.firstChild = done.record;
        else
            folders_[parentFrame.lastChild].nextSibling = done.record;
        parentFrame.lastChild = done.record;
    }

    std::vector<TFolderChange> folders_;
    std::vector<TFileChange> files_;
    std::vector<TPair> pairs_;
    std::vector<Frame> stack_;
    TNameIndex index_;
};

}  // namespace

std::string CompareRefusal(const TFolioscope& older, const TFolioscope& newer) {
    if (older.FRootPath.empty() || newer.FRootPath.empty())
        return "A report to compare holds no scan";
    if (older.CustScan != newer.CustScan)
        return "A custom report holds only the files that passed its criteria: it can be compared "
               "only with a custom report of the same criteria";
    if (older.CustScan && !SameCriteria(older, newer))
        return "The two custom reports were made with different criteria";
    return {};
}

TChangeTree CompareReports(const TFolioscope& older, const TFolioscope& newer) {
    if (std::string refusal = CompareRefusal(older, newer); !refusal.empty())
        throw ECompareError(refusal);
    const std::string& a = older.FRootPath;
    const std::string& b = newer.FRootPath;
    // Root paths end in '/', so a prefix is always a whole folder.
    if (b.starts_with(a))
        return TComparer().Run(b, FindSubtree(older, std::string_view(b).substr(a.size())),
                               FindSubtree(newer, {}));
    if (a.starts_with(b))
        return TComparer().Run(a, FindSubtree(older, {}),
                               FindSubtree(newer, std::string_view(a).substr(b.size())));
    throw ECompareError("The reports are of different folders, neither inside the other: \"" + a +
                        "\" and \"" + b + "\"");
}

}  // namespace fscope
