#pragma once
// Which folders of a snapshot lie below the folder a growth table is asked for. Every folder of
// a snapshot lies at or below its root, so at or above the root no path need be read: all
// folders count but the asked folder itself. Below the root the paths decide, as one range of
// path bytes (an index can walk it).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fscope {

struct TGrowthScope {
    enum TKind {
        kNothing,       // the folder and the snapshot's root lie apart
        kAll,           // the folder lies above the root: every folder of the snapshot
        kAllButRoot,    // the folder is the root
        kPathsBetween,  // paths p with after < p < before
    };
    TKind kind = kNothing;
    std::string after, before;
};

// The scope of `folder` (ending in '/') in a snapshot whose root is `root` (ending in '/').
TGrowthScope GrowthScopeOf(const std::string& root, const std::string& folder);

// The growth table's query for a scope other than kNothing, its parameters written with `mark`
// ('?' or '$') and numbered: 1 the earlier snapshot, 2 the later one, 3 the row count (at least
// 1); for kAllButRoot 4 the root's path number; for kPathsBetween 4 and 5 the bounds. Columns:
// the path, the earlier figures (zero where not recorded), the later figures.
//
// The database ranks the folders by growth from their numbers alone and reads the paths of the
// leaders only: those tied with the last of the `count` largest growths, so ties are cut by path.
std::string GrowthQuery(TGrowthScope::TKind kind, char mark);

// The row count as the query takes it: a count past what a signed number holds means all.
int64_t GrowthRowCount(size_t count);

}  // namespace fscope
