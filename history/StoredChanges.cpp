/*
 * Builds the folder-level change tree between two recorded snapshots without loading an archive.
 * FoldersInBoth reads each snapshot's folders from the store and merges them by path, so each
 * folder becomes one entry with a then side and a now side. ChangeTreeOf filters those entries to
 * one folder, sorts them by path and links each to its nearest recorded folder above. It keeps
 * only changed folders and the folders above them, and emits TFolderChange nodes linked by parent,
 * first-child and next-sibling indexes, with one name per node.
 */
#include "history/StoredChanges.h"

#include <algorithm>
#include <unordered_map>

namespace fscope {

namespace {

// An absent side gives zero totals, so a folder present in only one snapshot compares against
// zeros; size and alloc are widened to double.
TSubtreeTotals TotalsOf(const std::optional<TFolderFigures>& figures) {
    if (!figures) return {};
    return {static_cast<double>(figures->size), static_cast<double>(figures->alloc), figures->files,
            figures->folders};
}

// With only then set the answer is OnlyOlder; any other case without both sides, including
// neither, gives OnlyNewer.
TFolderPresence PresenceOf(const TFolderInBoth& folder) {
    if (folder.then && folder.now) return TFolderPresence::Both;
    return folder.then ? TFolderPresence::OnlyOlder : TFolderPresence::OnlyNewer;
}

}  // namespace

std::vector<TFolderInBoth> FoldersInBoth(IHistoryStore& store, int64_t then, int64_t now,
                                         const std::string& folder) {
    std::vector<TFolderInBoth> folders;
    std::unordered_map<std::string, size_t> byPath;
    // The pointer-to-member `side` chooses which optional a snapshot fills, so one loop serves
    // both snapshots; byPath maps a path to its index in `folders`, which merges a folder seen in
    // both snapshots into one entry.
    const auto add = [&](int64_t snapshot, std::optional<TFolderFigures> TFolderInBoth::*side) {
        for (TRecordedFolder& recorded : store.Folders(snapshot)) {
            // Because `folder` ends in '/', only the folder itself and its descendants pass: with
            // "/a/", "/a/b/" passes and "/ab/" does not.
            if (!recorded.path.starts_with(folder)) continue;
            // try_emplace copies the path into the key before it is moved into `folders`;
            // folders.size() is the index the new entry is about to get.
            auto [found, added] = byPath.try_emplace(recorded.path, folders.size());
            if (added) folders.push_back({std::move(recorded.path), {}, {}});
            folders[found->second].*side = recorded.figures;
        }
    };
    add(then, &TFolderInBoth::then);
    add(now, &TFolderInBoth::now);
    return folders;
}

TChangeTree ChangeTreeOf(const std::string& folder, std::vector<TFolderInBoth> folders) {
    // Repeats the prefix filter, since callers may pass folders gathered for a wider root.
    std::erase_if(folders,
                  [&folder](const TFolderInBoth& f) { return !f.path.starts_with(folder); });
    // Sorted by path bytes, every folder comes after the folders above it and before anything
    // outside it: each path ends in '/', the smallest byte a name's continuation can beat.
    std::sort(folders.begin(), folders.end(),
              [](const TFolderInBoth& a, const TFolderInBoth& b) { return a.path < b.path; });
    // After sorting, a recorded root is first because it is a prefix of every other path;
    // otherwise an empty root is inserted, so index 0 is always the root.
    if (folders.empty() || folders.front().path != folder)
        folders.insert(folders.begin(), TFolderInBoth{folder, {}, {}});

    // The nearest recorded folder above each one (the root above those whose parent was not
    // recorded, as below a root chosen above the snapshots' own).
    std::unordered_map<std::string_view, size_t> byPath;
    // Zero is the root's index, the fallback when no recorded folder lies above.
    std::vector<size_t> above(folders.size(), 0);
    for (size_t n = 0; n < folders.size(); ++n) {
        const std::string& path = folders[n].path;
        byPath.emplace(path, n);
        if (n == 0) continue;
        // Starts before the trailing '/' and tries ever shorter prefixes: "/a/b/c/" tries "/a/b/",
        // then "/a/", then "/". Only earlier entries are in byPath, which is enough because
        // ancestors sort first; the string_view keys stay valid because `folders` no longer
        // changes.
        for (size_t cut = path.rfind('/', path.size() - 2); cut != std::string::npos;
             cut = cut == 0 ? std::string::npos : path.rfind('/', cut - 1)) {
            const auto found = byPath.find(std::string_view(path).substr(0, cut + 1));
            if (found != byPath.end()) {
                above[n] = found->second;
                break;
            }
        }
    }
    // Kept: a changed folder and every folder above it.
    std::vector<uint8_t> kept(folders.size(), 0);
    // The root is kept even when nothing below it changed.
    kept[0] = 1;
    // Goes from last to first: descendants sort after ancestors, so a folder's flag is final
    // before it is passed up. Optionals compare unequal when one side is missing or the figures
    // differ.
    for (size_t n = folders.size(); n-- > 1;) {
        const TFolderInBoth& f = folders[n];
        if (f.then != f.now) kept[n] = 1;
        if (kept[n]) kept[above[n]] = 1;
    }

    std::vector<TFolderChange> changes;
    std::vector<std::string> names;
    // indexOf maps a position in `folders` to a node index; lastChild holds each node's latest
    // child so siblings chain in path order.
    std::vector<uint32_t> indexOf(folders.size(), kNoFolder), lastChild;
    for (size_t n = 0; n < folders.size(); ++n) {
        if (!kept[n]) continue;
        const TFolderInBoth& f = folders[n];
        const auto index = static_cast<uint32_t>(changes.size());
        indexOf[n] = index;
        TFolderChange change;
        // The root counts as present in both even when neither snapshot recorded it.
        change.presence = n == 0 ? TFolderPresence::Both : PresenceOf(f);
        change.then = TotalsOf(f.then);
        change.now = TotalsOf(f.now);
        if (n == 0) {
            names.emplace_back();
        } else {
            // The parent is already emitted, since it is kept and comes earlier in the sort.
            const uint32_t parent = indexOf[above[n]];
            change.parent = parent;
            const std::string& parentPath = folders[above[n]].path;
            // The name is the part after the parent's path without the trailing '/': parent "/a/"
            // and child "/a/b/c/" (with "/a/b/" not recorded) give "b/c".
            names.push_back(
                f.path.substr(parentPath.size(), f.path.size() - parentPath.size() - 1));
            if (lastChild[parent] == kNoFolder)
                changes[parent].firstChild = index;
            else
                changes[lastChild[parent]].nextSibling = index;
            lastChild[parent] = index;
            // A folder that came or went counts in every folder above it.
            for (uint32_t up = parent; up != kNoFolder; up = changes[up].parent) {
                if (change.presence == TFolderPresence::OnlyNewer) ++changes[up].changes.newFolders;
                if (change.presence == TFolderPresence::OnlyOlder)
                    ++changes[up].changes.removedFolders;
            }
        }
        // The node is pushed after its ancestors are counted; its own counts grow only as later
        // descendants are emitted.
        changes.push_back(change);
        lastChild.push_back(kNoFolder);
    }
    return TChangeTree(folder, std::move(changes), std::move(names));
}

}  // namespace fscope
