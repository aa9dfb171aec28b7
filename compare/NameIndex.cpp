#include "compare/NameIndex.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace fscope {

size_t TNameIndex::HashOf(const TFoldInfo& node) {
    return std::hash<std::string_view>{}(node.FName.view()) ^ (node.IsFolder() ? 0x9e3779b9u : 0);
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
    for (size_t i = 0; i < count; ++i) {
        size_t slot = HashOf(*(*list)[i]) & mask_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        slots_[slot] = static_cast<uint32_t>(i + 1);
    }
}

const TFoldInfo* TNameIndex::Take(const TFoldInfo& node) {
    if (!list_ || list_->empty()) return nullptr;
    const std::string_view name = node.FName.view();
    for (size_t slot = HashOf(node) & mask_; slots_[slot] != 0; slot = (slot + 1) & mask_) {
        const size_t i = slots_[slot] - 1;
        const TFoldInfo* candidate = (*list_)[i];
        if (!taken_[i] && candidate->IsFolder() == node.IsFolder() &&
            candidate->FName.view() == name) {
            taken_[i] = 1;
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace fscope
