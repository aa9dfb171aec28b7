#pragma once
// The file commands without a window: each disk operation is followed by the snapshot edit that
// matches what really happened. An entry leaves or changes in the snapshot only when its disk
// operation succeeded (after a move: when its source is gone); every entry left as it was comes
// back with the reason. Paths are built from the nodes themselves (TFolioscope::FullPathOf),
// never from text shown on screen.
//
// Callers take the selected entries first (a set of nodes, not row numbers) and hand them over
// at once; a node given twice, or below a folder also given, counts once with that folder.
// Everything runs on the thread that owns the report, while no walk of it runs. The snapshot's
// lists change, so views refill from it afterwards (File Explorer rows, tree prefixes).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileCopy.h"
#include "engine/Folioscope.h"

namespace fscope {

struct TEntryFailure {
    TFoldInfo* node;
    std::string reason;  // a sentence for the user
};

// Moves one entry (absolute path) to the trash; false with the reason. MoveToTrash by default;
// tests give failing ones.
using TTrashFunction = std::function<bool(const std::string& path, std::string& error)>;

struct TDeleteOutcome {
    std::vector<TFoldInfo*> deleted;    // now in the trash, gone from the snapshot
    std::vector<TFoldInfo*> vanished;   // gone from disk before: removed without a trash operation
    std::vector<TEntryFailure> failed;  // still on disk and in the snapshot
    bool Changed() const { return !deleted.empty() || !vanished.empty(); }
};

// Sends each entry to the trash and takes the ones that went off the snapshot (totals up to the
// report root, type totals, lists). An entry no longer on disk (or now of the other kind, a file
// where a folder was) is removed without a trash operation and listed in `vanished`, for the
// message "This folder has already been deleted physically...".
TDeleteOutcome DeleteEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                             const TTrashFunction& trash = {});

struct TTransferOutcome {
    std::vector<TFoldInfo*> done;     // copied; or moved away whole and gone from the snapshot
    std::vector<TEntryFailure> kept;  // not (or not wholly) copied or moved, with the reason
    TCopyResult copy;                 // the copy core's own account (counts, messages)
};

// Moves the entries into the folder `destination` with the copy core (conflicts, progress and
// cancelling through `callbacks`). An entry whose source is gone afterwards leaves the snapshot;
// one still there (skipped, failed, cancelled) stays, and of a folder moved in part only the
// parts gone from disk leave it. When `destinationNode` is given (the destination is a folder
// of this report; null inside it stands for the report root), what arrived there is recorded.
TTransferOutcome MoveEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                             const std::string& destination, const TCopyCallbacks& callbacks,
                             std::optional<TFoldInfo*> destinationNode = std::nullopt);

// Copies the entries into the folder `destination`; the snapshot changes only when
// `destinationNode` is given (as for MoveEntries), and then only there.
TTransferOutcome CopyEntries(TFolioscope& report, std::span<TFoldInfo* const> entries,
                             const std::string& destination, const TCopyCallbacks& callbacks,
                             std::optional<TFoldInfo*> destinationNode = std::nullopt);

// The folder node of `report` at `path` (absolute; a trailing '/' is optional): the node, null
// for the report's root itself, nothing when the path lies outside the report or names no folder
// of the snapshot.
std::optional<TFoldInfo*> FolderNodeOf(TFolioscope& report, const std::string& path);

// Renames the entry on disk, never replacing another, then in the snapshot. False with the reason
// in `error` (and nothing changed) when the name is refused ("/", NUL, ".", ".." or empty), an
// entry of that name exists, or the disk refuses. The same name again is a success that does
// nothing.
bool RenameItem(TFolioscope& report, TFoldInfo* node, std::string_view newName, std::string& error);

// Creates the folder `name` in `parent` (null: the report root) and records it (empty: size and
// counts 0). The new node, or null with the reason in `error` when the name is refused, an entry
// of that name exists or the disk refuses.
TFoldInfo* CreateNewFolder(TFolioscope& report, TFoldInfo* parent, std::string_view name,
                           std::string& error);

// The entry's own path, without the trailing '/' of a folder (which would follow a link).
std::string EntryPath(const TFolioscope& report, const TFoldInfo* node);

// The entries to act on: each node once, in the order given, none below another one given.
std::vector<TFoldInfo*> DistinctEntries(std::span<TFoldInfo* const> entries);

}  // namespace fscope
