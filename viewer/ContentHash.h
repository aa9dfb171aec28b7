#pragma once
// The hash that chooses the candidates of the duplicate search: equal content always gives an
// equal digest, but an equal digest proves nothing (the search compares the bytes before it
// calls two files equal). Tests put in a hash that collides.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fscope {

struct TContentDigest {
    uint64_t low = 0, high = 0;
    auto operator<=>(const TContentDigest&) const = default;
};

// Hashes the pieces of one content after another; used by one thread.
class IContentHasher {
public:
    virtual ~IContentHasher() = default;
    // Starts a new content.
    virtual void Reset() = 0;
    virtual void Update(const void* data, size_t size) = 0;
    virtual TContentDigest Digest() const = 0;
};

// XXH3-128.
std::unique_ptr<IContentHasher> NewContentHasher();

}  // namespace fscope
