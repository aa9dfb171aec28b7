#include "gap/FileSystemScope.h"

namespace fscope {

namespace {
bool IsUnder(const std::string& path, const std::string& folder) {
    if (folder == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The mount seen at `mountPoint` when `entry` is mounted there: a later mount over the same
// mount point names the one below it as its parent.
const TMountEntry& Topmost(const TMountEntry& entry, const std::vector<TMountEntry>& table) {
    const TMountEntry* top = &entry;
    for (bool covered = true; covered;) {
        covered = false;
        for (const TMountEntry& other : table)
            if (other.parentId == top->id && other.mountPoint == top->mountPoint &&
                other.id != top->id) {
                top = &other;
                covered = true;
                break;
            }
    }
    return *top;
}

// The mount seen at `folder` or, when none is mounted there, the one holding it.
const TMountEntry* MountHolding(const std::string& folder, const std::vector<TMountEntry>& table) {
    const TMountEntry* best = nullptr;
    for (const TMountEntry& entry : table) {
        if (entry.mountPoint != folder && !IsUnder(folder, entry.mountPoint)) continue;
        if (!best || entry.mountPoint.size() > best->mountPoint.size()) best = &entry;
    }
    return best ? &Topmost(*best, table) : nullptr;
}
}  // namespace

TFileSystemScope FindFileSystemScope(const std::string& folder,
                                     const std::vector<TMountEntry>& table) {
    TFileSystemScope scope;
    const TMountEntry* mount = MountHolding(folder, table);
    if (!mount) {
        scope.reason = "no mount holds \"" + folder + "\"";
        return scope;
    }
    scope.mount = *mount;
    // A mount that shows the whole of the same file system, for the advice.
    for (const TMountEntry& entry : table)
        if (entry.device == mount->device && entry.root == "/" &&
            MountHolding(entry.mountPoint, table) == &Topmost(entry, table)) {
            scope.mountToScan = entry.mountPoint;
            break;
        }
    if (mount->mountPoint != folder) {
        scope.reason = "\"" + folder +
                       "\" is not where its file system is mounted: df's figures are those of " +
                       mount->source + " mounted at \"" + mount->mountPoint + "\"";
    } else if (mount->root != "/") {
        scope.reason = "\"" + folder + "\" shows only the folder \"" + mount->root + "\" of " +
                       mount->source + ": df's figures are those of the whole file system";
    }
    if (!scope.reason.empty()) {
        scope.reason += scope.mountToScan.empty()
                            ? "; no mount shows it whole"
                            : "; scan \"" + scope.mountToScan + "\" to explain them";
        return scope;
    }
    scope.wholeFileSystem = true;
    for (const TMountEntry& entry : table) {
        if (entry.parentId != mount->id || entry.id == mount->id || entry.mountPoint == folder)
            continue;
        bool inside = false;  // a mount point under another inner one is hidden by it
        for (const TMountEntry& other : table)
            inside = inside ||
                     (other.parentId == mount->id && IsUnder(entry.mountPoint, other.mountPoint));
        bool repeated = false;
        for (const TMountEntry& kept : scope.inner)
            repeated = repeated || kept.mountPoint == entry.mountPoint;
        if (!inside && !repeated) scope.inner.push_back(Topmost(entry, table));
    }
    return scope;
}

}  // namespace fscope
