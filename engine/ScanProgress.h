#pragma once
// What a running scan, custom scan or update shows: the folder being entered and the files,
// folders and bytes met so far. Written by the walker threads, polled by the window about ten
// times a second. The walk pays one shared, rarely written load per entry: a thread hands its
// counts over (TProgressTally) only after the window asked for fresh ones.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace fscope {

struct TScanCounts {
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t bytes = 0;  // the files' sizes
};

class TScanProgress {
public:
    void SetFolder(const std::string& path) {
        std::lock_guard lock(mutex_);
        folder_ = path;
    }
    // The folder set last; the next offered folder replaces it.
    std::string Folder() const {
        wanted_.store(true, std::memory_order_relaxed);
        std::lock_guard lock(mutex_);
        return folder_;
    }
    // What walker threads call for every folder they enter: only the first folder offered since
    // the last read is taken, so the walk costs one shared load per folder, not a lock.
    void OfferFolder(const std::string& path) {
        if (wanted_.load(std::memory_order_relaxed) &&
            wanted_.exchange(false, std::memory_order_relaxed))
            SetFolder(path);
    }

    // The counts handed over so far; asks every walker thread to hand over what it has met
    // since (they do at their next entry, so a poll shows the counts of the poll before at the
    // latest).
    TScanCounts Counts() const {
        asked_.fetch_add(1, std::memory_order_relaxed);
        return {files_.load(std::memory_order_relaxed), folders_.load(std::memory_order_relaxed),
                bytes_.load(std::memory_order_relaxed)};
    }
    // How often Counts was called: a walker hands over when this changed since it last did.
    uint32_t Asked() const { return asked_.load(std::memory_order_relaxed); }
    void Add(const TScanCounts& more) {
        files_.fetch_add(more.files, std::memory_order_relaxed);
        folders_.fetch_add(more.folders, std::memory_order_relaxed);
        bytes_.fetch_add(more.bytes, std::memory_order_relaxed);
    }

private:
    // Each on a line of its own: every walker thread reads `wanted_` for every folder and
    // `asked_` for every entry, while the counts are written by whichever thread hands over.
    alignas(64) mutable std::atomic<bool> wanted_{true};
    alignas(64) mutable std::atomic<uint32_t> asked_{0};
    alignas(64) std::atomic<uint64_t> files_{0};
    std::atomic<uint64_t> folders_{0};
    std::atomic<uint64_t> bytes_{0};
    alignas(64) mutable std::mutex mutex_;
    std::string folder_;
};

// One thread's counts for a progress record (none: it counts nothing). It hands them over when
// the record was asked since the last hand-over, and the rest when it is destroyed.
class TProgressTally {
public:
    explicit TProgressTally(TScanProgress* progress)
        : progress_(progress), seen_(progress ? progress->Asked() : 0) {}
    ~TProgressTally() { HandOver(); }
    TProgressTally(const TProgressTally&) = delete;
    TProgressTally& operator=(const TProgressTally&) = delete;

    void File(uint64_t bytes) {
        ++counts_.files;
        counts_.bytes += bytes;
        Tick();
    }
    void Folder() {
        ++counts_.folders;
        Tick();
    }
    void HandOver() {
        if (!progress_) return;
        seen_ = progress_->Asked();
        if (counts_.files || counts_.folders) progress_->Add(counts_);
        counts_ = {};
    }

private:
    void Tick() {
        if (progress_ && progress_->Asked() != seen_) HandOver();
    }

    TScanProgress* progress_;
    uint32_t seen_;
    TScanCounts counts_;
};

}  // namespace fscope
