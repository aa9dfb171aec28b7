#pragma once
// One memory allowance that several loads share (fscopecmd /C loads two reports at once): each
// load charges what it holds, and a charge that would take the sum past the limit is refused,
// so two loads that would each fit alone cannot together take more than there is.
//
// Thread-safe: loads on several threads charge one budget.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/SystemMemory.h"

namespace fscope {

class TMemoryBudget {
public:
    // A budget of `room.bytes` (0: unbounded), `room.bound` naming it in messages.
    explicit TMemoryBudget(TMemoryRoom room) : room_(std::move(room)) {}
    // The process's room now (MemoryRoom()).
    static TMemoryBudget FromSystem() { return TMemoryBudget(MemoryRoom()); }

    const TMemoryRoom& Room() const { return room_; }
    uint64_t Used() const { return used_.load(std::memory_order_relaxed); }

    // Moves one load's charge `held` to `bytes`. Returns false, leaving `held` as it was, when
    // the rise would take the budget's sum past its limit; a fall always succeeds.
    bool Charge(uint64_t& held, uint64_t bytes);
    // Gives a load's whole charge back (when it ends, however it ends).
    void Release(uint64_t& held) { Charge(held, 0); }

private:
    TMemoryRoom room_;
    std::atomic<uint64_t> used_{0};
};

}  // namespace fscope
