#pragma once
// Two recorded snapshots compared at folder level, straight from the store (no archive loaded):
// the change tree the Changes tab shows, made from the folders' recorded figures.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compare/ChangeTree.h"
#include "history/HistoryStore.h"

namespace fscope {

// A folder's figures in two snapshots; nullopt where a snapshot did not record it.
struct TFolderInBoth {
    std::string path;  // ending in '/'
    std::optional<TFolderFigures> then, now;
};

// Every folder at or below `folder` (ending in '/') recorded in snapshot `then` or `now`, in
// no particular order. Throws EHistoryError.
std::vector<TFolderInBoth> FoldersInBoth(IHistoryStore& store, int64_t then, int64_t now,
                                         const std::string& folder);

// The change tree of `folder` from `folders` (paths outside it are ignored): the folders whose
// figures differ, with every folder above them up to `folder`, which is the tree's root (zero
// figures when neither snapshot recorded it). Depth-first by path bytes; a folder appears in
// one snapshot only as new or removed, counted in the new and removed folders of every folder
// above it. Files are not known (FolderLevel()).
TChangeTree ChangeTreeOf(const std::string& folder, std::vector<TFolderInBoth> folders);

}  // namespace fscope
