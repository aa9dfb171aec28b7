#pragma once
// Scan order: the tree depth first, each folder's list in its order, a folder before what it
// holds. Walked on an explicit stack, so trees of any depth keep the call stack flat.

#include <utility>
#include <vector>

#include "engine/FoldInfo.h"

namespace fscope {

// Hands every node below `top` to `onNode` in scan order. A folder's children are read after
// `onNode` has seen the folder, so the callback may reset the folder's own state.
template <typename OnNode>
void ForEachInScanOrder(const TFoldList& top, OnNode&& onNode) {
    std::vector<std::pair<const TFoldList*, size_t>> stack{{&top, 0}};
    while (!stack.empty()) {
        auto& [list, next] = stack.back();
        if (next == list->size()) {
            stack.pop_back();
            continue;
        }
        TFoldInfo* node = (*list)[next++];
        onNode(node);
        const TFoldList* children = node->FItems;      // read out: the node is packed
        if (children) stack.push_back({children, 0});  // the reference is stale now
    }
}

}  // namespace fscope
