#pragma once
// What the caller of a long explanation may do while it runs on another thread: ask it to stop,
// and hear what it is doing.

#include <atomic>
#include <functional>
#include <string>

namespace fscope {

struct TGapWatch {
    // When set (by any thread), the work returns at its next folder or step, marked stopped.
    const std::atomic<bool>* stop = nullptr;
    // Told the folder being measured or the step begun; called on the working thread.
    std::function<void(const std::string& what)> progress;

    bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }
    void Tell(const std::string& what) const {
        if (progress) progress(what);
    }
};

}  // namespace fscope
