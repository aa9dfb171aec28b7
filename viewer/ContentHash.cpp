/*
 * Wraps the xxHash streaming XXH3 128-bit state as the search's hasher: Reset starts a digest,
 * Update feeds bytes, and Digest reads the result without ending the stream.
 */
#include "viewer/ContentHash.h"

#include <xxhash.h>

#include <new>

namespace fscope {

namespace {

class TXxh3Hasher final : public IContentHasher {
public:
    TXxh3Hasher() : state_(XXH3_createState()) {
        // A failed state allocation surfaces as bad_alloc, so no hasher holds a null state.
        if (!state_) throw std::bad_alloc();
    }
    ~TXxh3Hasher() override { XXH3_freeState(state_); }
    TXxh3Hasher(const TXxh3Hasher&) = delete;
    TXxh3Hasher& operator=(const TXxh3Hasher&) = delete;

    void Reset() override { XXH3_128bits_reset(state_); }
    void Update(const void* data, size_t size) override { XXH3_128bits_update(state_, data, size); }
    TContentDigest Digest() const override {
        const XXH128_hash_t hash = XXH3_128bits_digest(state_);
        return {hash.low64, hash.high64};
    }

private:
    XXH3_state_t* state_;
};

}  // namespace

std::unique_ptr<IContentHasher> NewContentHasher() { return std::make_unique<TXxh3Hasher>(); }

}  // namespace fscope
