/*
 * A bump allocator that hands out bytes from blocks that grow with what is already reserved. There
 * is no per-allocation free: Clear drops everything, and Adopt moves another arena's blocks here.
 * StoreName writes length-prefixed names into the same blocks.
 */
#include "engine/NodeArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fscope {

void* TNodeArena::Allocate(size_t bytes, size_t align) {
    // Alignments are powers of two: the padding is a mask, not a division.
    size_t pad = -reinterpret_cast<uintptr_t>(cur_) & (align - 1);
    if (!cur_ || pad + bytes > left_) {
        const size_t size = NextBlockSize(bytes, align);
        blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size});
        cur_ = blocks_.back().bytes.get();
        left_ = size;
        reserved_ += size;
        pad = -reinterpret_cast<uintptr_t>(cur_) & (align - 1);
    }
    std::byte* p = cur_ + pad;
    cur_ = p + bytes;
    left_ -= pad + bytes;
    return p;
}

size_t TNodeArena::NextBlockSize(size_t bytes, size_t align) const {
    const size_t grown = std::clamp(reserved_ / kGrowthShare, kMinBlock, kMaxBlock);
    // At least bytes + align, so the request still fits after the worst-case padding in the new
    // block.
    return std::max(bytes + align, grown);
}

const char* TNodeArena::StoreName(std::string_view name) {
    // Lengths 0 to 254 take one byte. A length of 255 or more takes the marker 0xFF followed by a
    // 4-byte length, so a 300-byte name uses 305 bytes.
    const size_t prefix = name.size() < 255 ? 1 : 5;
    char* p = static_cast<char*>(Allocate(prefix + name.size(), 1));
    if (prefix == 1) {
        p[0] = static_cast<char>(name.size());
    } else {
        p[0] = static_cast<char>(0xFF);
        uint32_t len = static_cast<uint32_t>(name.size());
        std::memcpy(p + 1, &len, 4);
    }
    if (!name.empty()) std::memcpy(p + prefix, name.data(), name.size());
    return p;
}

void TNodeArena::Adopt(TNodeArena&& other) {
    // The current block and its free space stay this arena's; the other arena is left empty.
    for (auto& b : other.blocks_) blocks_.push_back(std::move(b));
    reserved_ += other.reserved_;
    other.blocks_.clear();
    other.cur_ = nullptr;
    other.left_ = 0;
    other.reserved_ = 0;
}

void TNodeArena::Clear() {
    blocks_.clear();
    cur_ = nullptr;
    left_ = 0;
    reserved_ = 0;
}

}  // namespace fscope
