/*
 * Builds, names and frees the nodes of a report's tree. Each node is placed in the arena with its
 * name in the same allocation. Each folder node also gets a child list, placed in the arena too
 * and registered in folderLists_, so the tree can be freed without walking it. Paths are rebuilt
 * by climbing FParent links and joining folder names under FRootPath. The constructor turns the
 * scan settings into exclusion masks and paths before any scan runs.
 */
#include "engine/Folioscope.h"

#include <new>

#include "engine/TreeWalk.h"
#include "platform/TypeNames.h"

namespace fscope {

TFolioscope::TFolioscope(TScanSettings settings)
    : settings_(std::move(settings)),
      source_(&DiskEntrySource()),
      walkThreads_(TTreeWalk::DefaultThreads()) {
    FExcludeMasks = SplitText(TrimBlanks(settings_.ExFiles), "|");
    // Built from FExcludeMasks, so the split on the line above must come first.
    excludeMaskList_ = TMaskList(FExcludeMasks);
    excludedPaths_ = SplitExcludedPaths(settings_.ExPaths);
    links_.countOnce_ = settings_.LinksOnce;
}

// Example: "/a/|/b|c/|" finds "/|" at 2 and keeps "/a/", then finds it at 4 in "/b|c/|" and keeps
// "/b|c/". Any text after the last "/|" is dropped.
std::vector<std::string> SplitExcludedPaths(std::string_view exPaths) {
    std::vector<std::string> paths;
    for (;;) {
        const size_t at = exPaths.find("/|");
        if (at == std::string_view::npos) return paths;
        paths.emplace_back(exPaths.substr(0, at + 1));
        exPaths.remove_prefix(at + 2);
    }
}

TFolioscope::~TFolioscope() { FreeTree(); }

void TFolioscope::FreeLists() {
    // The lists were built with placement new in arena memory, so only their destructors run here;
    // their bytes go with the arena blocks.
    for (TFoldList* list : folderLists_) list->~TFoldList();
    folderLists_.clear();
}

void TFolioscope::FreeTree() {
    // Nodes live in the arena and child lists are registered, so freeing needs no walk and no
    // recursion, whatever the depth of the tree.
    FItems.items().clear();
    FItems.items().shrink_to_fit();
    FItems.SetOwnAlloc(0);
    NodeOverflow::Forget(&FItems, &FItems + 1);
    // Must run before arena_.Clear, because the lists live inside the arena's blocks.
    FreeLists();
    links_.Clear();
    marks_.Clear();
    arena_.ForEachBlock(
        [](const std::byte* begin, const std::byte* end) { NodeOverflow::Forget(begin, end); });
    arena_.Clear();
    FExtList.Clear();
}

std::unique_ptr<TExtInfo> TFolioscope::NewExtInfo(std::string_view ext) const {
    auto fresh = std::make_unique<TExtInfo>();
    // Only the icon and type id are copied from a known entry; the fresh entry's totals start
    // unset.
    if (const TExtInfo* known = FExtList.Find(ext)) {
        fresh->FImageIndex = known->FImageIndex;
        fresh->FTypeId = known->FTypeId;
    } else {
        // The icon now (cheap), the name when something shows it.
        fresh->FImageIndex = FSIcons == "1" ? kFileIconIndex : ShellIconIndex(ext);
        fresh->FTypeId = InternShellType(ext, fresh->FImageIndex);
    }
    fresh->FExt = std::string(ext);
    return fresh;
}

int TFolioscope::FolderIconIndex() const {
    return FSIcons == "1" ? kFolderIconIndex : fscope::FolderIconIndex();
}

uint32_t TFolioscope::FolderTypeId() const {
    return InternType(kFolderTypeName, FolderIconIndex());
}

TFoldInfo* TFolioscope::MakeNode(TNodeArena& arena, std::vector<TFoldList*>& lists,
                                 TFoldInfo* parent, std::string_view name, bool folder) {
    // The name right behind the node, in the same allocation.
    void* bytes = arena.Allocate(sizeof(TFoldInfo) + TInlineName::SpaceFor(name.size()), 1);
    auto* node = new (bytes) TFoldInfo;
    node->FName.Init(name);
    node->FParent = parent;
    if (folder) {
        // Registered so that FreeLists can destroy it later; the node's own bytes are never
        // destroyed one by one.
        auto* list = new (arena.Allocate(sizeof(TFoldList), alignof(TFoldList))) TFoldList;
        lists.push_back(list);
        node->FItems = list;
    }
    // A non-null parent must be a folder, since ListOf dereferences its FItems.
    ListOf(parent).push_back(node);
    return node;
}

TFoldInfo* TFolioscope::NewFolder(TFoldInfo* parent, std::string_view name) {
    return MakeNode(arena_, folderLists_, parent, name, true);
}

TFoldInfo* TFolioscope::NewFile(TFoldInfo* parent, std::string_view name) {
    return MakeNode(arena_, folderLists_, parent, name, false);
}

void TFolioscope::Rename(TFoldInfo* node, std::string_view newName) {
    // A name too long for the node's inline space is copied into the arena; the old bytes stay
    // until the tree is freed.
    if (node->FName.FitsInPlace(newName))
        node->FName.SetInPlace(newName);
    else
        node->FName.SetMoved(arena_.StoreName(newName));
}

// Removes only the first match and does nothing when the node is absent. The node's child list
// stays registered.
void TFolioscope::Unlink(TFoldInfo* node) {
    auto& items = ListOf(node->FParent).items();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (*it == node) {
            items.erase(it);
            break;
        }
    }
}

std::string TFolioscope::GetItemPath(const TFoldInfo* node) const {
    // Collect the folder names from the node up, then join them root first.
    std::vector<std::string_view> names;
    // Estimate: the root, plus each folder name and its '/'. One more byte is reserved for a
    // closing '/'.
    size_t length = FRootPath.size();
    for (const TFoldInfo* n = node; n; n = n->FParent) {
        // Files are skipped, so a file yields its holding folder. For example, with FRootPath
        // "/home/", a file in "docs" gives "/home/docs/".
        if (n->IsFolder()) {
            names.push_back(n->FName.view());
            length += n->FName.size() + 1;
        }
    }
    std::string path;
    path.reserve(length + 1);
    path = FRootPath;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += *it;
        path += '/';
    }
    // Covers an empty FRootPath with no folder above the node: the result is then "/".
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string TFolioscope::FullPathOf(const TFoldInfo* node) const {
    std::string path = GetItemPath(node);
    if (!node->IsFolder()) path += node->FName.view();
    return path;
}

size_t TFolioscope::MemoryBytes() const {
    size_t bytes = arena_.BytesReserved();
    // The TFoldList objects sit in the arena, which is already counted, so only their item buffers
    // are added.
    bytes += FItems.items().capacity() * sizeof(TFoldInfo*);
    for (const TFoldList* list : folderLists_)
        bytes += list->items().capacity() * sizeof(TFoldInfo*);
    bytes += folderLists_.capacity() * sizeof(TFoldList*);
    return bytes;
}

}  // namespace fscope
