/*
 * Holds the text of the queries the stores run, with each numbered parameter written with SQLite's
 * '?'. StoreSql picks one text by the enum and passes it through WithMark, which swaps every '?'
 * for another mark when the caller's database needs one. For example, the mark '$' turns "?1" into
 * "$1".
 */
#include "history/StoreSql.h"

namespace fscope {

namespace {

const char* Text(TStoreSql which) {
    switch (which) {
        case TStoreSql::Snapshots:
            // ?1 is used twice, so an empty host matches every snapshot.
            return "SELECT s.id, s.host, p.path, s.version, s.taken, s.size, s.alloc, s.files, "
                   "s.folders FROM snapshots s JOIN paths p ON p.id = s.root_id "
                   "WHERE ?1 = '' OR s.host = ?1 ORDER BY s.taken, s.id";
        case TStoreSql::Folders:
            return "SELECT p.path, f.size, f.alloc, f.files, f.folders FROM folders f "
                   "JOIN paths p ON p.id = f.path_id WHERE f.snapshot_id = ?1 ORDER BY p.path";
        case TStoreSql::LargestFiles:
            return "SELECT p.path, f.size, f.alloc FROM largest_files f "
                   "JOIN paths p ON p.id = f.path_id WHERE f.snapshot_id = ?1 ORDER BY f.rank";
        case TStoreSql::SnapshotRoot:
            return "SELECT s.root_id, p.path FROM snapshots s JOIN paths p ON p.id = s.root_id "
                   "WHERE s.id = ?1";
        case TStoreSql::DropFolders:
            return "DELETE FROM folders WHERE snapshot_id = ?1";
        case TStoreSql::DropLargestFiles:
            return "DELETE FROM largest_files WHERE snapshot_id = ?1";
        case TStoreSql::DropSnapshot:
            return "DELETE FROM snapshots WHERE id = ?1";
    }
    // "" for a value that matches no case.
    return "";
}

}  // namespace

std::string StoreSql(TStoreSql which, char mark) { return WithMark(Text(which), mark); }

std::string WithMark(std::string sql, char mark) {
    // With '?', the text comes back unchanged. Otherwise every '?' is swapped, including one
    // inside a literal; none of these texts holds such a one.
    if (mark != '?')
        for (char& c : sql)
            if (c == '?') c = mark;
    return sql;
}

}  // namespace fscope
