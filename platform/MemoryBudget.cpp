/*
 * Charge moves one load's share of a shared atomic total to a new figure, refusing rises past the
 * room.
 */
#include "platform/MemoryBudget.h"

namespace fscope {

bool TMemoryBudget::Charge(uint64_t& held, uint64_t bytes) {
    if (bytes <= held) {
        used_.fetch_sub(held - bytes, std::memory_order_relaxed);
        held = bytes;
        return true;
    }
    const uint64_t rise = bytes - held;
    uint64_t used = used_.load(std::memory_order_relaxed);
    do {
        // A failed compare-exchange reloads `used`, so the limit is re-checked against other
        // threads' charges; the second test catches wrap-around; room 0 means unbounded.
        if (room_.bytes != 0 && (used + rise > room_.bytes || used + rise < used)) return false;
    } while (!used_.compare_exchange_weak(used, used + rise, std::memory_order_relaxed));
    held = bytes;
    return true;
}

}  // namespace fscope
