/*
 * Measures how fast this process alone can walk a folder tree, optionally storing a compact record
 * for each entry. LimitWalk opens the root, and a Walker runs a queue of folder descriptors across
 * a number of threads. Each thread walks its folder depth-first with its own frame stack, calling
 * statx for each entry. It passes a subfolder to the queue only when another thread is idle. A
 * pending count of folders queued or in progress tells the threads when the walk is over.
 * Per-thread counts and arena sizes are summed after all threads join.
 */
#include "LimitWalk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/LinuxListing.h"

namespace fscope::bench {

namespace {

// What a scan keeps of an entry: 56 bytes plus the name.
struct Record {
    // Points into the arena at a length byte, capped at 255, followed by the name's bytes without
    // a terminating byte.
    const char* name;
    uint64_t size;
    uint64_t inode;
    int64_t accessed, modified, created;  // nanoseconds since 1970
    uint32_t mode;
    uint32_t uid;
};
// 8 for the pointer, 8 each for size and inode, 24 for three times, 4 each for mode and uid: 56 on
// a 64-bit target.
static_assert(sizeof(Record) == 56);

class Arena {
public:
    void* Take(size_t bytes, size_t align) {
        // Rounds the cursor up to `align`: an address ending in 3 with align 8 gives pad (8 - 3) %
        // 8 = 5. A null cursor gives pad 0.
        size_t pad = (align - reinterpret_cast<uintptr_t>(cur_) % align) % align;
        // A new 1 MiB block is taken when the request does not fit. The unused tail of the old
        // block is abandoned, and all blocks are freed only with the arena.
        if (!cur_ || pad + bytes > left_) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
            cur_ = blocks_.back().get();
            left_ = kBlock;
            pad = 0;
        }
        char* p = cur_ + pad;
        cur_ = p + bytes;
        left_ -= pad + bytes;
        // Counts padding but not abandoned block tails.
        used_ += pad + bytes;
        return p;
    }
    size_t Used() const { return used_; }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cur_ = nullptr;
    size_t left_ = 0;
    size_t used_ = 0;
};

// 2 s and 5 ns give 2000000005.
int64_t Nanos(const struct statx_timestamp& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

class Walker {
public:
    Walker(unsigned threads, bool storing) : threads_(threads), storing_(storing) {}

    void Run(int rootFd) {
        queue_.push_back(rootFd);
        // The root counts as one pending folder until a thread finishes it; the calling thread
        // works as thread 0.
        pending_ = 1;
        queued_ = 1;
        std::vector<Local> locals(threads_);
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < threads_; ++i)
            helpers.emplace_back([this, &locals, i] { Loop(locals[i]); });
        Loop(locals[0]);
        for (auto& t : helpers) t.join();
        // Read only after every helper has joined, so the per-thread values need no lock.
        for (auto& l : locals) {
            entries += l.entries;
            folders += l.folders;
            storedBytes += l.arena.Used();
        }
    }

    uint64_t entries = 0, folders = 0, storedBytes = 0;

private:
    struct Frame {
        // The folder's descriptor, closed by Task when every name has been visited.
        int fd = -1;
        // Names packed one after another, each followed by a zero byte; `pos` is the offset of the
        // next name.
        std::vector<char> names;
        size_t pos = 0;
    };
    // Aligned to 64 bytes so that one thread's counters do not share a cache line with another's.
    struct alignas(64) Local {
        std::vector<Frame> frames;  // kept between tasks, so name buffers are reused
        Arena arena;
        uint64_t entries = 0, folders = 0;
    };

    static void List(Frame& f) {
        f.names.clear();
        f.pos = 0;
        ListFolderNames(f.fd, f.names);
    }

    void Keep(Local& l, const char* name, size_t len, const struct statx& st) {
        auto* r = static_cast<Record*>(l.arena.Take(sizeof(Record), alignof(Record)));
        char* n = static_cast<char*>(l.arena.Take(len + 1, 1));
        // The length byte is capped at 255, while all `len` bytes of the name are still copied.
        n[0] = static_cast<char>(std::min<size_t>(len, 255));
        std::memcpy(n + 1, name, len);
        r->name = n;
        r->size = st.stx_size;
        r->inode = st.stx_ino;
        r->accessed = Nanos(st.stx_atime);
        r->modified = Nanos(st.stx_mtime);
        r->created = Nanos(st.stx_btime);
        r->mode = st.stx_mode;
        r->uid = st.stx_uid;
    }

    // Walks the folder open as `fd` and everything below it not handed to other threads.
    void Task(Local& l, int fd) {
        // The number of live frames. l.frames only grows, so its name buffers are reused.
        size_t depth = 0;
        auto push = [&](int dirFd) {
            if (l.frames.size() <= depth) l.frames.emplace_back();
            Frame& f = l.frames[depth++];
            f.fd = dirFd;
            List(f);
        };
        push(fd);
        while (depth > 0) {
            Frame& f = l.frames[depth - 1];
            if (f.pos >= f.names.size()) {
                // Folder finished: its descriptor is closed and the walk returns to the parent
                // frame.
                close(f.fd);
                --depth;
                continue;
            }
            const char* name = f.names.data() + f.pos;
            const size_t len = std::strlen(name);
            f.pos += len + 1;
            struct statx st;
            // Entries whose statx fails, such as ones that vanished, are not counted.
            if (statx(f.fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kScanStatxMask, &st) != 0)
                continue;
            ++l.entries;
            if (storing_) Keep(l, name, len, st);
            if ((st.stx_mode & S_IFMT) != S_IFDIR) continue;
            ++l.folders;
            // O_NOFOLLOW refuses a symbolic link at this name; a folder that cannot be opened is
            // counted but not walked.
            const int child = openat(f.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            // Handed to another thread only when one waits for work: handing out every folder
            // costs a wake-up each, which on a busy machine waits for a processor.
            if (queued_.load(std::memory_order_relaxed) < idle_.load(std::memory_order_relaxed)) {
                {
                    std::lock_guard lock(mutex_);
                    queue_.push_back(child);
                    // Raised under the lock together with the push, so pending_ never reaches zero
                    // while this folder waits in the queue.
                    ++pending_;
                    queued_.fetch_add(1, std::memory_order_relaxed);
                }
                wake_.notify_one();
            } else {
                push(child);  // `f` may be stale from here on
            }
        }
    }

    // Waits while the queue is empty but folders are still pending. It returns once the queue is
    // empty and nothing is pending, because then no thread can add work.
    void Loop(Local& l) {
        for (;;) {
            int fd;
            {
                std::unique_lock lock(mutex_);
                if (queue_.empty() && pending_ != 0) {
                    idle_.fetch_add(1, std::memory_order_relaxed);
                    wake_.wait(lock, [&] { return !queue_.empty() || pending_ == 0; });
                    idle_.fetch_sub(1, std::memory_order_relaxed);
                }
                if (queue_.empty()) return;
                fd = queue_.front();
                queue_.pop_front();
                queued_.fetch_sub(1, std::memory_order_relaxed);
            }
            Task(l, fd);
            bool done;
            {
                std::lock_guard lock(mutex_);
                // Decremented only after the folder and everything kept below it is walked. Zero
                // therefore means the whole tree is done, and notify_all wakes every waiter so it
                // can return.
                done = --pending_ == 0;
            }
            if (done) wake_.notify_all();
        }
    }

    const unsigned threads_;
    const bool storing_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> queue_;
    // Folders queued or being walked; guarded by mutex_.
    size_t pending_ = 0;
    // Mirrors the queue's length so Task can compare it with idle_ without taking the lock.
    std::atomic<size_t> queued_{0};
    std::atomic<size_t> idle_{0};  // threads waiting for a folder
};

// RUSAGE_SELF sums every thread of this process, so the helper threads' CPU is included.
double ProcessCpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
}

}  // namespace

TLimitWalkResult LimitWalk(const std::string& root, unsigned threads, bool storing) {
    TLimitWalkResult r;
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A root that cannot be opened gives the default result.
    if (fd < 0) return r;
    const double c0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    // A thread count of 0 is treated as 1.
    auto walker = std::make_unique<Walker>(std::max(1u, threads), storing);
    walker->Run(fd);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpu = ProcessCpuSeconds() - c0;
    r.entries = walker->entries;
    r.folders = walker->folders;
    r.storedBytes = walker->storedBytes;
    return r;  // the records are freed after the clock stopped, as a report's would be
}

bool DropPageCache() {
    // Returns false without trying unless running as root. sync writes dirty pages first so they
    // can be dropped, and writing 3 drops the page cache together with cached folder entries and
    // inodes.
    return geteuid() == 0 && std::system("sync; echo 3 > /proc/sys/vm/drop_caches") == 0;
}

}  // namespace fscope::bench
