#include "history/GrowthScope.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "history/StoreSql.h"

namespace fscope {

TGrowthScope GrowthScopeOf(const std::string& root, const std::string& folder) {
    if (folder.empty() || folder.back() != '/') return {};
    if (root == folder) return {TGrowthScope::kAllButRoot, {}, {}};
    if (root.starts_with(folder)) return {TGrowthScope::kAll, {}, {}};
    if (!folder.starts_with(root)) return {};
    // The paths that start with "x/" and are longer sort between "x/" and "x0" ('0' follows
    // '/'), comparing bytes; no other path does.
    std::string before = folder;
    before.back() = '0';
    return {TGrowthScope::kPathsBetween, folder, before};
}

std::string GrowthQuery(TGrowthScope::TKind kind, char mark) {
    const std::string below = kind == TGrowthScope::kAll ? "TRUE"
                              : kind == TGrowthScope::kAllButRoot
                                  ? "b.path_id <> ?4"
                                  : "b.path_id IN (SELECT id FROM paths "
                                    "WHERE path > ?4 AND path < ?5)";
    // Only the later snapshot's folders can have grown. `grown` is read twice (the cut, then
    // the rows), so it is computed once, with both snapshots' figures; paths are read for the
    // rows at or above the cut alone.
    std::string sql =
        "WITH grown AS MATERIALIZED (SELECT b.path_id AS id, b.size - coalesce(a.size, 0) AS "
        "growth, coalesce(a.size, 0) AS size0, coalesce(a.alloc, 0) AS alloc0, "
        "coalesce(a.files, 0) AS files0, coalesce(a.folders, 0) AS folders0, b.size AS size1, "
        "b.alloc AS alloc1, b.files AS files1, b.folders AS folders1 FROM folders b "
        "LEFT JOIN folders a ON a.snapshot_id = ?1 AND a.path_id = b.path_id "
        "WHERE b.snapshot_id = ?2 AND b.size > coalesce(a.size, 0) AND " +
        below +
        ") SELECT p.path, g.size0, g.alloc0, g.files0, g.folders0, g.size1, g.alloc1, g.files1, "
        "g.folders1 FROM grown g CROSS JOIN paths p WHERE p.id = g.id AND g.growth >= "
        "coalesce((SELECT growth FROM grown ORDER BY growth DESC LIMIT 1 OFFSET ?3 - 1), 0) "
        "ORDER BY g.growth DESC, p.path LIMIT ?3";
    return WithMark(std::move(sql), mark);
}

int64_t GrowthRowCount(size_t count) {
    return static_cast<int64_t>(
        std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int64_t>::max())));
}

}  // namespace fscope
