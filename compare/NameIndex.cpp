#include "compare/NameIndex.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace fscope {

size_t TNameIndex::HashOf(const TFoldInfo& node) {
    return std::hash<std::string_view>{}(node.FName.view()) ^ (node.IsFolder() ? 0x9e3779b9u : 0);
}

bool TNameIndex::SameKey(const TFoldInfo& a, const TFoldInfo& b) {
    return a.IsFolder() == b.IsFolder() && a.FName.view() == b.FName.view();
}

void TNameIndex::Reset(const TFoldList* list) {
    list_ = list;
    const size_t count = list ? list->size() : 0;
    // At most half the slots in use keeps the probe runs short.
    size_t capacity = 8;
    while (capacity < 2 * count) capacity *= 2;
    if (slots_.size() < capacity) slots_.resize(capacity);
    std::fill_n(slots_.begin(), capacity, 0u);
    mask_ = capacity - 1;
    taken_.assign(count, 0);
    next_.resize(count);
    // Last entry first: an entry whose key is indexed already goes before it in its chain, so
    // every chain runs in listing order.
    for (size_t i = count; i-- > 0;) {
        const TFoldInfo& node = *(*list)[i];
        size_t slot = HashOf(node) & mask_;
        while (slots_[slot] != 0 && !SameKey(*(*list)[slots_[slot] - 1], node))
            slot = (slot + 1) & mask_;
        next_[i] = slots_[slot];
        slots_[slot] = static_cast<uint32_t>(i + 1);
    }
}

const TFoldInfo* TNameIndex::Take(const TFoldInfo& node) {
    if (!list_ || list_->empty()) return nullptr;
    for (size_t slot = HashOf(node) & mask_; slots_[slot] != 0; slot = (slot + 1) & mask_) {
        const size_t i = slots_[slot] - 1;
        const TFoldInfo* candidate = (*list_)[i];
        if (!SameKey(*candidate, node)) continue;
        if (taken_[i]) return nullptr;  // the chain's last entry, taken: none left
        taken_[i] = 1;
        if (next_[i] != 0) slots_[slot] = next_[i];
        return candidate;
    }
    return nullptr;
}

}  // namespace fscope
