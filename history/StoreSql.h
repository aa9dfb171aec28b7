#pragma once
// The SQL texts the SQLite and the PostgreSQL store run alike, in one home: they differ only in
// how a parameter is marked ("?1" for SQLite, "$1" for PostgreSQL). The texts each store writes
// its own way (recording, migration, hosts, a folder's history, removing paths) stay with it.

#include <string>

namespace fscope {

enum class TStoreSql {
    // Every snapshot, of the host ?1 ('' for every host), oldest first: id, host, root path,
    // version, time, size, alloc, files, folders.
    Snapshots,
    // The folders of snapshot ?1 by path: path, size, alloc, files, folders.
    Folders,
    // The largest files of snapshot ?1, largest first: path, size, alloc.
    LargestFiles,
    // The root of snapshot ?1: its path number and path.
    SnapshotRoot,
    // Removing snapshot ?1: its folders, its largest files, the snapshot itself.
    DropFolders,
    DropLargestFiles,
    DropSnapshot,
};

// The text of `which` with its parameters marked by `mark` ('?' or '$').
std::string StoreSql(TStoreSql which, char mark);

// `sql`, written with '?' marks, with every '?' replaced by `mark`.
std::string WithMark(std::string sql, char mark);

}  // namespace fscope
