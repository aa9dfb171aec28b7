/*
 * Runs the delete, move, copy, rename and new-folder commands on disk, then edits the report's
 * snapshot to match what the disk shows. Multi-entry commands reduce the selection with
 * DistinctEntries and build each path with EntryPath. Outcomes are judged by looking at the disk
 * again through GoneFromDisk. Move and copy share TransferEntries, which wraps the caller's copy
 * callbacks to learn what became of each source, then removes or keeps nodes in one TSnapshotEdit
 * before recording arrivals.
 */
#include "fileops/FileCommands.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "common/FileOps.h"
#include "common/Trash.h"
#include "engine/SnapshotEdits.h"
#include "platform/Paths.h"

namespace fscope {

namespace {

// Nothing of the node's kind is at `path` any more: no entry, or one of the other kind.
bool GoneFromDisk(const std::string& path, const TFoldInfo& node) {
    struct stat st;
    // lstat looks at a link itself, never its target. ENOENT or ENOTDIR means nothing is there,
    // while other failures, such as a permission error, count as still present.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    // A link or file where a folder node stood counts as gone, and so does a folder where a file
    // stood.
    return S_ISDIR(st.st_mode) != node.IsFolder();
}

// Removes what is gone from disk below a folder that is still there (a move done in part).
void RemoveGoneParts(TFolioscope& report, TSnapshotEdit& edit, TFoldInfo* folder) {
    std::vector<TFoldInfo*> stack{folder};
    while (!stack.empty()) {
        TFoldInfo* current = stack.back();
        stack.pop_back();
        for (TFoldInfo* child : *current->FItems) {
            // Only folders still on disk are entered; a gone child is removed whole, with what is
            // below it.
            if (GoneFromDisk(EntryPath(report, child), *child))
                edit.Remove(child);
            else if (child->IsFolder())
                stack.push_back(child);
        }
    }
}

// Which of the given sources a path of the copy core belongs to (the source or a path below it).
class TSourceIndex {
public:
    explicit TSourceIndex(const std::vector<std::string>& sources) {
        for (size_t i = 0; i < sources.size(); ++i) index_.emplace(sources[i], i);
    }
    // Example: with sources {"/a/b"}, the path "/a/b/c/d.txt" tries "/a/b/c/d.txt", then "/a/b/c",
    // then "/a/b", giving 0. The walk stops with nothing once ParentPath returns the same text,
    // "/" or ".".
    std::optional<size_t> Of(std::string path) const {
        for (;;) {
            if (auto it = index_.find(path); it != index_.end()) return it->second;
            std::string parent = ParentPath(path);
            if (parent == path || parent == "/" || parent == ".") return std::nullopt;
            path = std::move(parent);
        }
    }

private:
    std::unordered_map<std::string, size_t> index_;
};

TTransferOutcome TransferEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                                 const std::string& destination, const TCopyCallbacks& callbacks,
                                 std::optional<TFoldInfo*> destinationNode, bool move) {
    const std::vector<TFoldInfo*> nodes = DistinctEntries(entries);
    std::vector<std::string> sources;
    for (const TFoldInfo* node : nodes) sources.push_back(EntryPath(report, node));
    const TSourceIndex sourceIndex(sources);
    std::vector<std::string> reasons(nodes.size());
    std::vector<bool> reached(nodes.size());
    // The source that progress reported last; after a cancel it may be only partly done.
    std::optional<size_t> lastReached;
    auto note = [&](const std::string& path, const std::string& reason) {
        if (auto i = sourceIndex.Of(path); i && reasons[*i].empty()) reasons[*i] = reason;
    };

    // The caller's callbacks, watched to learn what became of each entry.
    TCopyCallbacks watched = callbacks;
    watched.progress = [&](const TCopyProgress& progress) {
        if (auto i = sourceIndex.Of(progress.current)) reached[*i] = true, lastReached = i;
        return !callbacks.progress || callbacks.progress(progress);
    };
    watched.conflict = [&](const std::string& source, const std::string& target) {
        const TConflictAnswer answer =
            callbacks.conflict ? callbacks.conflict(source, target) : TConflictAnswer::Skip;
        // With no caller conflict callback every conflict is skipped, and each skip becomes its
        // source's reason.
        if (answer == TConflictAnswer::Skip)
            note(source, "Skipped: " + target + " exists already.");
        return answer;
    };
    watched.notice = [&](const std::string& path, const std::string& message) {
        note(path, message);
        if (callbacks.notice) callbacks.notice(path, message);
    };

    TTransferOutcome outcome;
    outcome.copy =
        move ? ShellMove(sources, destination, watched) : ShellCopy(sources, destination, watched);
    const std::string cancelled = move ? "The move was cancelled." : "The copy was cancelled.";
    {
        TSnapshotEdit edit(report);
        for (size_t i = 0; i < nodes.size(); ++i) {
            TFoldInfo* node = nodes[i];
            // Example: there are three sources, progress reached 0 and then 1, and the user
            // cancels. Source 0 is not cut, 1 is cut as the last one reached, and 2 is cut as
            // never reached.
            const bool cut = outcome.copy.cancelled && (!reached[i] || lastReached == i);
            bool done;
            if (move) {
                // For a move the disk decides: a source gone afterwards is done even with a noted
                // reason. A folder still there loses only its gone parts.
                done = GoneFromDisk(sources[i], *node);
                if (done)
                    edit.Remove(node);
                else if (node->IsFolder())
                    RemoveGoneParts(report, edit, node);
            } else {
                // Not done therefore means a reason or a cut, so the "Not moved." text below only
                // arises for a move.
                done = reasons[i].empty() && !cut;
            }
            if (done)
                outcome.done.push_back(node);
            else
                outcome.kept.push_back({node, !reasons[i].empty() ? reasons[i]
                                              : cut               ? cancelled
                                                                  : "Not moved."});
        }
    }
    // Runs after the edit's block has closed. A copy without destinationNode leaves the snapshot
    // untouched.
    if (destinationNode) AddNewEntries(report, *destinationNode);
    return outcome;
}

}  // namespace

std::string EntryPath(const TFolioscope& report, const TFoldInfo* node) {
    std::string path = report.FullPathOf(node);
    // The size > 1 test keeps the root "/" whole; "/home/u/docs/" becomes "/home/u/docs".
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::vector<TFoldInfo*> DistinctEntries(std::span<TFoldInfo* const> entries) {
    // A node is dropped when any ancestor was given, wherever it stands in the order. Example:
    // [A/x, A, A] gives [A], because A/x lies below A and the second A is already in taken.
    const std::unordered_set<const TFoldInfo*> given(entries.begin(), entries.end());
    std::unordered_set<const TFoldInfo*> taken;
    std::vector<TFoldInfo*> result;
    for (TFoldInfo* node : entries) {
        bool below = false;
        for (const TFoldInfo* above = node->FParent; above && !below; above = above->FParent)
            below = given.contains(above);
        if (!below && taken.insert(node).second) result.push_back(node);
    }
    return result;
}

TDeleteOutcome DeleteEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                             const TTrashFunction& trash) {
    TDeleteOutcome outcome;
    TSnapshotEdit edit(report);
    for (TFoldInfo* node : DistinctEntries(entries)) {
        const std::string path = EntryPath(report, node);
        // Checked before trashing, so an entry already gone from disk leaves the snapshot without
        // a trash call.
        if (GoneFromDisk(path, *node)) {
            edit.Remove(node);
            outcome.vanished.push_back(node);
            continue;
        }
        std::string error;
        if (trash ? trash(path, error) : MoveToTrash(path, error)) {
            edit.Remove(node);
            outcome.deleted.push_back(node);
        } else {
            // The node stays in the snapshot, and error holds the trash function's reason.
            outcome.failed.push_back({node, error});
        }
    }
    return outcome;
}

TTransferOutcome MoveEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                             const std::string& destination, const TCopyCallbacks& callbacks,
                             std::optional<TFoldInfo*> destinationNode) {
    return TransferEntries(report, entries, destination, callbacks, destinationNode, true);
}

TTransferOutcome CopyEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                             const std::string& destination, const TCopyCallbacks& callbacks,
                             std::optional<TFoldInfo*> destinationNode) {
    return TransferEntries(report, entries, destination, callbacks, destinationNode, false);
}

std::optional<TFoldInfo*> FolderNodeOf(TFolioscope& report, const std::string& path) {
    const std::string root = NormalisePath(report.FRootPath);
    const std::string wanted = NormalisePath(path);
    // An optional holding null means the root, unlike nullopt, which means the path is not in the
    // report.
    if (wanted == root) return nullptr;
    const std::string prefix = root == "/" ? "/" : root + "/";
    // The prefix ends in '/', so a root "/data" does not claim "/dataX/y".
    if (wanted.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string_view rest = std::string_view(wanted).substr(prefix.size());
    TFoldInfo* folder = nullptr;
    // Matches one name per level, from the root list down. For root "/data" and path "/data/a/b",
    // "a" is sought in ListOf(nullptr), then "b" in a's list. A missing name, or a file of that
    // name, gives nullopt.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        TFoldInfo* next = nullptr;
        for (TFoldInfo* node : report.ListOf(folder))
            if (node->IsFolder() && node->FName == name) next = node;
        if (!next) return std::nullopt;
        folder = next;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return folder;
}

bool RenameItem(TFolioscope& report, TFoldInfo* node, std::string_view newName,
                std::string& error) {
    if (!CheckEntryName(newName, error)) return false;
    // Returns before the disk is touched, so nothing is renamed or edited.
    if (node->FName == newName) return true;
    const std::string from = EntryPath(report, node);
    const std::string to = report.GetItemPath(node->FParent) + std::string(newName);
    if (!RenameNoReplace(from, to, error)) return false;
    // Reached only after the disk rename succeeded, so a refusal leaves the snapshot as it was.
    RenameEntry(report, node, newName);
    return true;
}

TFoldInfo* CreateNewFolder(TFolioscope& report, TFoldInfo* parent, std::string_view name,
                           std::string& error) {
    if (!CheckEntryName(name, error)) return nullptr;
    const std::string path = report.GetItemPath(parent) + std::string(name);
    if (!CreateFolder(path, error)) return nullptr;
    TDirEntry entry;
    std::string nameStore;
    // If the new folder cannot be stat'ed, the entry gets just the directory attribute, so it is
    // still recorded as a folder.
    if (report.EntrySource().StatEntry(path, entry, nameStore) != 0) entry.attr = kAttrDirectory;
    return AddFolder(report, parent, name, entry);
}

}  // namespace fscope
