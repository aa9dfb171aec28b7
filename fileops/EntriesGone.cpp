#include "fileops/EntriesGone.h"

#include <unordered_map>
#include <unordered_set>

namespace fscope {

std::vector<TFoldInfo*> EntriesGone(const TFolioscope& report,
                                    const std::vector<TFoldInfo*>& entries) {
    // One set per list the entries lived in, so the check stays linear in what is looked at.
    std::unordered_map<const TFoldList*, std::unordered_set<const TFoldInfo*>> members;
    std::vector<TFoldInfo*> gone;
    for (TFoldInfo* entry : entries) {
        const TFoldList& list = entry->FParent ? *entry->FParent->FItems : report.FItems;
        auto [found, added] = members.try_emplace(&list);
        if (added) found->second.insert(list.begin(), list.end());
        if (!found->second.count(entry)) gone.push_back(entry);
    }
    return gone;
}

}  // namespace fscope
