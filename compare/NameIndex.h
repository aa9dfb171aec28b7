#pragma once
// A hash index of one folder's children by name bytes and kind (file or folder), rebuilt for
// each folder of a comparison and reused between them, so matching a folder's entries costs
// time in proportion to the folder's size and allocates nothing once the largest folder is met.
// Entries of equal name and kind share one slot and wait there in a chain, so even a folder
// that holds one name many times is matched in linear time.

#include <cstdint>
#include <vector>

#include "engine/FoldInfo.h"

namespace fscope {

class TNameIndex {
public:
    // Indexes `list` (null: an empty folder). The list must outlive the next Reset.
    void Reset(const TFoldList* list);
    // Takes the first entry of the indexed list not taken yet whose name bytes and kind equal
    // those of `node`; null when there is none. (A listing holds each name once; a report read
    // from a document may hold a name twice, and then the entries pair up in listing order:
    // the k-th taken for a name is its k-th entry in the list.)
    const TFoldInfo* Take(const TFoldInfo& node);
    // Calls `visit` for every entry of the indexed list that was never taken, in listing order.
    template <typename Visit>
    void ForEachUntaken(Visit&& visit) const {
        if (!list_) return;
        for (size_t i = 0; i < list_->size(); ++i)
            if (!taken_[i]) visit((*list_)[i]);
    }

private:
    static size_t HashOf(const TFoldInfo& node);
    static bool SameKey(const TFoldInfo& a, const TFoldInfo& b);

    const TFoldList* list_ = nullptr;
    // One slot per distinct name and kind: the list index + 1 of its first entry not taken yet
    // (of its last entry once all are taken); 0 marks a free slot.
    std::vector<uint32_t> slots_;
    std::vector<uint32_t> next_;  // per entry: the list index + 1 of the next of its key, or 0
    std::vector<uint8_t> taken_;
    size_t mask_ = 0;  // slots in use - 1 (a power of two minus one)
};

}  // namespace fscope
