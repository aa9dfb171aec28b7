#pragma once
// Bump allocator for a report's nodes and names. Nodes are never freed one by one: a removed
// node's bytes stay until the whole report is freed, which keeps a node free of per-allocation
// overhead (the memory target is 80 bytes per recorded entry, names included).

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace fscope {

class TNodeArena {
public:
    TNodeArena() = default;
    TNodeArena(const TNodeArena&) = delete;
    TNodeArena& operator=(const TNodeArena&) = delete;

    void* Allocate(size_t bytes, size_t align);
    // Copies `name` with a length prefix; returns the prefix's address (see TNodeName).
    const char* StoreName(std::string_view name);
    // Takes over every block of `other` (the blocks of a helper thread's arena).
    void Adopt(TNodeArena&& other);
    void Clear();
    size_t BytesReserved() const { return reserved_; }
    // Calls f(begin, end) for the bytes of every block.
    template <class F>
    void ForEachBlock(F&& f) const {
        for (const TBlock& b : blocks_) f(b.bytes.get(), b.bytes.get() + b.size);
    }

private:
    // Blocks grow with the arena, from kMinBlock to kMaxBlock: the unused tail of the last block
    // stays below a small share of what the arena holds, also for the arena of a walker thread
    // that got a small part of the tree (a walk leaves one such tail per thread).
    static constexpr size_t kMinBlock = 64 << 10;
    static constexpr size_t kMaxBlock = 1 << 20;
    static constexpr size_t kGrowthShare = 32;  // a new block is 1/32 of the bytes reserved
    size_t NextBlockSize(size_t bytes, size_t align) const;
    struct TBlock {
        std::unique_ptr<std::byte[]> bytes;
        size_t size;
    };
    std::vector<TBlock> blocks_;
    std::byte* cur_ = nullptr;
    size_t left_ = 0;
    size_t reserved_ = 0;
};

// A name stored by StoreName (a node's name after a rename to a longer one): the bytes behind
// a length prefix (one byte below 255, else 0xFF and four bytes).
class TNodeName {
public:
    TNodeName() = default;
    explicit TNodeName(const char* stored) : p_(stored) {}
    std::string_view view() const {
        if (!p_) return {};
        const auto n = static_cast<unsigned char>(p_[0]);
        if (n < 255) return {p_ + 1, n};
        uint32_t len;
        std::memcpy(&len, p_ + 1, 4);
        return {p_ + 5, len};
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    friend bool operator==(const TNodeName& a, std::string_view b) { return a.view() == b; }

private:
    const char* p_ = nullptr;
};

}  // namespace fscope
