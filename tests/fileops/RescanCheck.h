#pragma once
// The check behind every snapshot-edit test: the edited report against a fresh scan of the same
// folder. Folder totals are compared in the form each folder holds them (subtree totals once
// computed, else the files directly inside), lists as sets of names, type totals per extension.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/Folioscope.h"
#include "engine/TextHelpers.h"
#include "reports/FolderTotals.h"

namespace fscope::test {

namespace detail {

inline void CollectNodes(const TFolioscope& report, const TFoldList& list,
                         std::map<std::string, const TFoldInfo*>& out) {
    for (const TFoldInfo* node : list) {
        out[report.FullPathOf(node)] = node;
        if (node->IsFolder()) CollectNodes(report, *node->FItems, out);
    }
}

using TTypeTotals = std::map<std::string, std::tuple<std::string, int32_t, double, double>>;

inline TTypeTotals TypeTotalsOf(const TFolioscope& report) {
    TTypeTotals totals;
    for (const auto& info : report.FExtList)
        totals[UpperAscii(info->FExt)] = {info->FTypeName(), info->FCount, info->FSize,
                                          info->FAllocSize};
    return totals;
}

}  // namespace detail

inline void ExpectMatchesRescan(const TFolioscope& edited) {
    TFolioscope fresh;
    fresh.Scan(edited.FRootPath);
    FolderTotals(fresh.FItems);  // every folder of the fresh scan holds its subtree totals

    std::map<std::string, const TFoldInfo*> mine, theirs;
    detail::CollectNodes(edited, edited.FItems, mine);
    detail::CollectNodes(fresh, fresh.FItems, theirs);
    for (const auto& [path, node] : theirs)
        EXPECT_TRUE(mine.contains(path)) << path << " is on disk but not in the snapshot";
    for (const auto& [path, node] : mine) {
        auto it = theirs.find(path);
        if (it == theirs.end()) {
            ADD_FAILURE() << path << " is in the snapshot but not on disk";
            continue;
        }
        const TFoldInfo& want = *it->second;
        ASSERT_EQ(node->IsFolder(), want.IsFolder()) << path;
        if (!node->IsFolder()) {
            EXPECT_EQ(node->FSize, want.FSize) << path;
            EXPECT_EQ(node->AllocSize(), want.AllocSize()) << path;
            EXPECT_EQ(node->FTypeName(), want.FTypeName()) << path;
            continue;
        }
        if (node->FTotalsDone()) {
            EXPECT_EQ(node->FSize, want.FSize) << path;
            EXPECT_EQ(node->AllocSize(), want.AllocSize()) << path;
            EXPECT_EQ(node->FileCount(), want.FileCount()) << path;
            EXPECT_EQ(node->FolderCount(), want.FolderCount()) << path;
        } else {
            int32_t direct = 0;
            for (const TFoldInfo* child : *want.FItems) direct += child->IsFolder() ? 0 : 1;
            EXPECT_EQ(node->FSize, 0) << path;
            EXPECT_EQ(node->FileCount(), direct) << path;
        }
    }
    EXPECT_EQ(detail::TypeTotalsOf(edited), detail::TypeTotalsOf(fresh));
    EXPECT_EQ(edited.FFileCount, fresh.FFileCount);
    EXPECT_EQ(edited.FFolderCount, fresh.FFolderCount);
}

}  // namespace fscope::test
