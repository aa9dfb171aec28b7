#pragma once
// The walk behind Scan, CustomScan and the update's new folders. It may use several threads
// and still gives exactly the one-thread result: every folder's list is filled by one thread in
// listing order, and the type totals are merged afterwards in depth-first order, so their
// first-met order, counts and sums are those of a plain depth-first walk.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/FoldInfo.h"
#include "engine/FolderBounds.h"
#include "engine/HardLinks.h"
#include "engine/NodeArena.h"
#include "engine/ScanProgress.h"
#include "engine/TextHelpers.h"
#include "platform/DirEntry.h"

namespace fscope {

class TFolioscope;

class TTreeWalk {
public:
    // `threads` 1 walks on the caller's thread only. `custom` applies the report's criteria to
    // files instead of its excluded masks.
    TTreeWalk(TFolioscope& report, bool custom, unsigned threads);
    ~TTreeWalk();
    // Walks `reader` (the folder at `path`, ending in '/') into the children of `parent` (the
    // report's top level for null); `chain` holds the identities of the folders from the scan
    // root down to `path` (never empty). Subfolders the bounds rule out (FolderBounds.h) are
    // recorded without their contents. Rethrows the first error a thread met (a mask error).
    void Run(std::unique_ptr<IFolderReader> reader, const std::string& path, TFoldInfo* parent,
             std::vector<TFolderId> chain);

    // The most threads a scan uses on this machine. A walk starts one per processor and adds
    // threads up to its count only while its threads keep waiting on the disk.
    static unsigned DefaultThreads();

private:
    struct Task;
    struct Event {
        const TExtInfo* type;  // a type this task met first here, as spelled here...
        Task* child;           // ...or the place of a subfolder walked as its own task
    };
    // The registry's type entry for each spelling a thread met in this walk, and the number of
    // the extension regardless of letter case: a thread asks the registry once per spelling,
    // however many tasks meet it, and a task finds its totals by that number.
    struct SpellingType {
        std::unique_ptr<TExtInfo> type;  // counts stay zero
        uint32_t folded;
    };
    // A task's totals of one extension, under the spelling it met first. The spelling's type id
    // is kept beside them, so a file takes its type without reading the type entry.
    struct TypeTotals {
        const TExtInfo* type;
        uint32_t typeId;
        int32_t count = 0;
        double size = 0;
        double alloc = 0;
    };
    // The spellings a thread met last: most files repeat a recent extension, which this finds
    // without a hash look-up. A slot holds what a file needs (the extension's number), so a
    // hit reads one cache line.
    class RecentExts {
    public:
        // Up to eight bytes of an extension packed in a number, which with the length tells
        // short extensions (nearly all) apart, so they hash and compare without a byte loop.
        // Two overlapping loads cover lengths 4 to 8, three single bytes lengths 1 to 3.
        struct Key {
            explicit Key(std::string_view ext) : size(ext.size()) {
                const char* p = ext.data();
                if (size >= 4) {
                    const size_t tail = std::min<size_t>(size, 8) - 4;
                    head = Load32(p) | uint64_t{Load32(p + tail)} << 32;
                } else if (size > 0) {
                    head = Byte(p[0]) | Byte(p[size / 2]) << 8 | Byte(p[size - 1]) << 16;
                }
            }
            uint64_t head = 0;
            size_t size;

        private:
            static uint64_t Byte(char c) { return static_cast<unsigned char>(c); }
            static uint32_t Load32(const char* p) {
                uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
        };
        struct Slot {
            uint64_t head = 0;
            const char* ext = nullptr;  // a node's name bytes, which the arena keeps
            uint32_t size = 0;
            uint32_t folded = 0;  // SpellingType::folded
            const SpellingType* met = nullptr;
            bool Holds(const Key& key, std::string_view ext) const {
                return met && head == key.head && size == key.size &&
                       (key.size <= 8 || std::string_view(this->ext, size) == ext);
            }
        };
        static_assert(sizeof(Slot) == 32, "two slots to a cache line");
        // Two slots to a set, in one cache line: extensions whose numbers meet in a set do
        // not keep pushing each other out.
        const Slot* Find(const Key& key, std::string_view ext) const {
            const Slot* set = &slots_[FirstOfSet(key)];
            if (set[0].Holds(key, ext)) return &set[0];
            return set[1].Holds(key, ext) ? &set[1] : nullptr;
        }
        // The spelling put last goes first in its set, the one before it second.
        const Slot& Put(const Key& key, std::string_view ext, const SpellingType& met) {
            Slot* set = &slots_[FirstOfSet(key)];
            set[1] = set[0];
            set[0] = {key.head, ext.data(), static_cast<uint32_t>(ext.size()), met.folded, &met};
            return set[0];
        }

    private:
        static size_t FirstOfSet(const Key& key) {
            const auto set = static_cast<size_t>(((key.head + key.size) * 0x9E3779B97F4A7C15ull) >>
                                                 (64 - kSetBits));
            return 2 * set;
        }
        static constexpr int kSetBits = 7;
        alignas(64) Slot slots_[size_t{2} << kSetBits];
    };
    struct Task {
        std::unique_ptr<IFolderReader> reader;
        TFoldInfo* parent;
        std::string path;
        std::vector<TFolderId> chain;  // the scan root down to this task's folder
        int depth;
        std::vector<Event> events;
        std::vector<TypeTotals> totals;       // this task's own, merged at the end
        std::vector<int32_t> totalsOfFolded;  // by the worker's extension number; -1 for none
    };
    struct Worker {
        explicit Worker(TScanProgress* progress) : tally(progress) {}
        TNodeArena arena;
        std::vector<TFoldList*> lists;
        int32_t files = 0;
        int32_t folders = 0;
        std::vector<std::pair<const TFoldInfo*, TFileId>> links;  // files with several names
        TStringMap<SpellingType> spellings;
        TStringMap<uint32_t> foldedNumbers;
        RecentExts recent;
        long waits = 0;        // this thread's voluntary context switches at the last check
        unsigned entries = 0;  // entries since the last check
        TProgressTally tally;  // the files, folders and bytes the progress display shows
    };

    void WorkerLoop(Worker& worker, bool onCaller);
    void RunTask(Task& task, Worker& worker, bool onCaller);
    bool Stopping() const;
    long ThreadWaits() const;
    void MaybeAddThread(Worker& worker);
    TFoldInfo* NewNode(Worker& worker, TFoldInfo* parent, std::string_view name, bool folder);
    void AddFile(Task& task, Worker& worker, const TDirEntry& entry, TFoldInfo* parent);
    const SpellingType& SpellingOf(Worker& worker, std::string_view ext);
    static TypeTotals& TotalsOf(Task& task, const RecentExts::Slot& met);
    static TypeTotals& AddTotals(Task& task, const SpellingType& met);
    bool ShouldSpawn(const Task& task, int depth, const std::string& path) const;
    void Spawn(Task& from, std::unique_ptr<IFolderReader> reader, TFoldInfo* node, std::string path,
               std::vector<TFolderId> chain, int depth);
    void Merge(TFoldList& target, size_t firstNew);
    void FixTypes(TFoldList& target, size_t firstNew);

    TFolioscope& r_;
    const bool custom_;
    const bool oneFileSystem_;
    const unsigned threads_;
    const uint32_t folderType_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::deque<Task*> queue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    size_t pending_ = 0;  // tasks queued or running
    std::atomic<size_t> queued_{0};
    std::atomic<size_t> idle_{0};  // threads waiting for a task
    std::atomic<unsigned> started_{1};
    std::vector<std::thread> helpers_;  // guarded by mutex_ while the walk runs
    std::atomic<bool> abort_{false};
    std::exception_ptr error_;
};

}  // namespace fscope
