// The in-place update of a normal report: re-read what is there, drop what is gone, add
// what is new.

#include <cerrno>
#include <unordered_set>

#include "engine/ByteCount.h"
#include "engine/Folioscope.h"

namespace fscope {

namespace {
// Only these errors mean the entry is gone; anything else (permission, a name too long) keeps
// the node as it was rather than dropping data we merely could not read.
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR; }
}  // namespace

bool TFolioscope::ItemExists(std::string_view name, const TFoldList& list, TItemKind kind) {
    for (const TFoldInfo* n : list)
        if (n->FName == name && (kind == TItemKind::File || n->IsFolder())) return true;
    return false;
}

void TFolioscope::CountIntoTotals(const TFoldInfo* node) {
    if (TExtInfo* info = FExtList.Find(node->FExt())) {
        ++info->FCount;
        info->FSize += node->CountedSize();
        info->FAllocSize += node->CountedAlloc();
        return;
    }
    auto fresh = std::make_unique<TExtInfo>();
    fresh->FExt = std::string(node->FExt());
    fresh->FImageIndex = node->FImageIndex();
    fresh->FTypeId = node->FTypeId;
    fresh->FCount = 1;
    fresh->FSize = node->CountedSize();
    fresh->FAllocSize = node->CountedAlloc();
    FExtList.Append(std::move(fresh));
}

void TFolioscope::RefreshItems(TFoldList& list) {
    // Level by level on an explicit stack: a kept folder's children are re-read, then what is
    // new in it is added, before its next sibling; a tree of any depth keeps the call stack flat.
    struct Level {
        TFoldList* list;
        size_t next;
        TFoldInfo* folder;    // the folder owning `list` (null for the list passed in)
        std::string ownPath;  // its path, for adding what is new once its children are done
    };
    std::vector<Level> stack{{&list, 0, nullptr, {}}};
    // The identities of the folders whose levels are on the stack, the scan root first.
    std::vector<TFolderId> chain{FolderIdAt(FRootPath)};
    TDirEntry e;
    std::string nameStore;
    // The entries re-read count into the progress; the walks of what is new add their own.
    TProgressTally tally(FProgressLabel.get());
    while (!stack.empty()) {
        Level& level = stack.back();
        auto& items = level.list->items();
        if (level.next == items.size() || FStop.load(std::memory_order_relaxed)) {
            // Pack the emptied places; survivors keep their order.
            std::erase(items, nullptr);
            items.shrink_to_fit();
            Level done = std::move(level);
            stack.pop_back();
            if (done.folder) {
                RefreshFolder(*done.list, done.ownPath, done.folder, chain);
                chain.pop_back();
                if (FMessagePump) FMessagePump();
            }
            continue;
        }
        const size_t i = level.next++;
        TFoldInfo* node = items[i];
        if (!node->IsFolder()) {
            const std::string full = GetItemPath(node) + node->FName.str();
            const int err = source_->StatEntry(full, e, nameStore);
            if (err == 0 && !e.IsDirectory()) {
                node->SetFileSizes(ByteCountOf(e.size), SizeOnDiskOf(e));
                CopyEntryDetails(*node, e);
                if (e.SharesFile())
                    links_.Record(node, {e.device, e.inode});
                else
                    links_.Forget(node);
            } else if (err == 0 || IsGone(err)) {
                items[i] = nullptr;  // gone (or no longer a file): its place is packed later
                continue;
            }
            CountIntoTotals(node);
            tally.File(err == 0 ? e.size : 0);
            if (FMessagePump) FMessagePump();
            continue;
        }
        std::string own = GetItemPath(node);
        const int err = source_->StatEntry(own, e, nameStore);
        if ((err == 0 && !e.IsDirectory()) || IsGone(err)) {
            items[i] = nullptr;
            continue;
        }
        if (err == 0) {
            CopyEntryDetails(*node, e);  // its own times, attributes, owner and blocks as now
            node->FItems->SetOwnAlloc(SizeOnDiskOf(e));
            if (JudgeFolder(e, chain, settings_.OneFileSystem) != TFolderVerdict::Enter) {
                // Not entered now: what was recorded inside is dropped, as a scan records it.
                node->FItems->items().clear();
                node->FItems->FFileCount = 0;
                continue;
            }
        }
        tally.Folder();
        chain.push_back(err == 0 ? FolderIdOf(e) : TFolderId{});
        stack.push_back({node->FItems, 0, node, std::move(own)});  // `level` is stale now
    }
}

namespace {
// Hands out only the entries a folder's list does not hold yet (a file by name, a folder by
// name among folders), counting the folders it skips, so the walk adds exactly what is new.
// Name sets instead of a linear ItemExists per entry keep a large folder's update linear;
// they hold views of names stored in the report, which do not move.
class TNewEntriesReader final : public IFolderReader {
public:
    TNewEntriesReader(std::unique_ptr<IFolderReader> inner, const TFoldList& list,
                      int32_t& folderCount)
        : inner_(std::move(inner)), folderCount_(folderCount) {
        for (const TFoldInfo* n : list) {
            names_.insert(n->FName.view());
            if (n->IsFolder()) folderNames_.insert(n->FName.view());
        }
    }
    bool Next(TDirEntry& e) override {
        while (inner_->Next(e)) {
            if (e.IsDirectory() ? !folderNames_.contains(e.name) : !names_.contains(e.name))
                return true;
            if (e.IsDirectory()) ++folderCount_;
        }
        return false;
    }
    std::unique_ptr<IFolderReader> OpenChild(const TDirEntry& e) override {
        return inner_->OpenChild(e);
    }

private:
    std::unique_ptr<IFolderReader> inner_;
    int32_t& folderCount_;
    std::unordered_set<std::string_view> names_, folderNames_;
};
}  // namespace

void TFolioscope::RefreshFolder(TFoldList& list, const std::string& path, TFoldInfo* parent) {
    // The folders from the root down to `path`, looked up one by one: this is the entry point
    // of a single folder's refresh, the update itself keeps the chain as it goes.
    std::vector<TFolderId> chain{FolderIdAt(FRootPath)};
    if (path.starts_with(FRootPath)) {
        for (size_t slash = path.find('/', FRootPath.size()); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            chain.push_back(FolderIdAt(path.substr(0, slash + 1)));
    }
    RefreshFolder(list, path, parent, std::move(chain));
}

void TFolioscope::RefreshFolder(TFoldList& list, const std::string& path, TFoldInfo* parent,
                                std::vector<TFolderId> chain) {
    std::unique_ptr<IFolderReader> reader = source_->OpenRoot(path);
    if (!reader) return;
    WalkReader(std::make_unique<TNewEntriesReader>(std::move(reader), list, FFolderCount), path,
               parent, false, std::move(chain));
}

void TFolioscope::UpdateReport() {
    if (CustScan) {
        Rescan();
        return;
    }
    FExtList.Clear();
    FFileCount = 0;
    FFolderCount = 0;
    FLoaded = false;  // what it holds now comes from the disk, as after a scan
    RecordRootAlloc();
    RefreshItems(FItems);
    RefreshFolder(FItems, FRootPath, nullptr);
    // New names of known files and names gone since the scan may change which name counts.
    CountHardLinks(*this);
}

}  // namespace fscope
