#include "engine/TreeWalk.h"

#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "engine/ByteCount.h"
#include "engine/Folioscope.h"
#include "engine/TextHelpers.h"
#include "platform/TypeNames.h"

namespace fscope {

namespace {
// Subfolders become tasks of their own only near the top: their readers must not depend on a
// parent that releases its descriptor deep down, and short paths keep tasks cheap.
constexpr int kMaxSpawnDepth = 64;
constexpr size_t kMaxSpawnPath = 2048;
constexpr unsigned kMinDefaultThreads = 8;
constexpr unsigned kMaxDefaultThreads = 16;
// A thread that slept this often in its last entries waits on the disk: another thread keeps
// one more listing or status call in flight.
constexpr unsigned kCheckEntries = 32;
constexpr long kWaitsForAnotherThread = 4;
}  // namespace

unsigned TTreeWalk::DefaultThreads() {
    // Walker threads spend most of a cold walk asleep in the kernel, waiting for the disk:
    // more of them than processors keep more directory reads and status calls in flight. A
    // warm walk never starts more than one per processor (see Run).
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(n, kMinDefaultThreads, kMaxDefaultThreads);
}

TTreeWalk::TTreeWalk(TFolioscope& report, bool custom, unsigned threads)
    : r_(report),
      custom_(custom),
      oneFileSystem_(report.Settings().OneFileSystem),
      threads_(threads ? threads : 1),
      folderType_(report.FolderTypeId()) {}

TTreeWalk::~TTreeWalk() = default;

long TTreeWalk::ThreadWaits() const {
    struct rusage ru {};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_nvcsw;
}

void TTreeWalk::MaybeAddThread(Worker& w) {
    // Only the calls of the walk itself lie between two checks (a hand-over takes the lock
    // briefly), so the voluntary switches counted are waits on the disk, not on other threads
    // or for a processor.
    w.entries = 0;
    if (started_.load(std::memory_order_relaxed) >= threads_) return;
    const long waits = ThreadWaits();
    const long since = waits - w.waits;
    w.waits = waits;
    if (since < kWaitsForAnotherThread) return;
    std::lock_guard lock(mutex_);
    const unsigned i = started_.load(std::memory_order_relaxed);
    if (i >= threads_) return;
    started_.store(i + 1, std::memory_order_relaxed);
    helpers_.emplace_back([this, i] { WorkerLoop(*workers_[i], false); });
}

inline bool TTreeWalk::Stopping() const {
    return r_.FStop.load(std::memory_order_relaxed) || abort_.load(std::memory_order_relaxed);
}

TFoldInfo* TTreeWalk::NewNode(Worker& w, TFoldInfo* parent, std::string_view name, bool folder) {
    // Each thread allocates from its own arena; the report adopts them when the walk ends.
    return r_.MakeNode(w.arena, w.lists, parent, name, folder);
}

void TTreeWalk::AddFile(Task& t, Worker& w, const TDirEntry& e, TFoldInfo* parent) {
    if (custom_) {
        if (!r_.MatchesCriteria(e)) return;
    } else if (!r_.excludeMaskList_.Empty() && r_.excludeMaskList_.Matches(e.name)) {
        return;
    }
    ++w.files;
    w.tally.File(e.size);
    const double size = ByteCountOf(e.size);
    const double alloc = r_.SizeOnDiskOf(e);
    TFoldInfo* node = NewNode(w, parent, e.name, false);
    // The extension as stored in the node, so the thread's recent spellings may keep a view
    // of it.
    const std::string_view ext = ExtOfName(node->FName.view());
    const RecentExts::Key key(ext);
    const RecentExts::Slot* met = w.recent.Find(key, ext);
    if (!met) met = &w.recent.Put(key, ext, SpellingOf(w, ext));
    TypeTotals& totals = TotalsOf(t, *met);
    ++totals.count;
    totals.size += size;
    totals.alloc += alloc;
    node->FTypeId = totals.typeId;
    node->SetFileSizes(size, alloc);
    CopyEntryDetails(*node, e);
    if (e.SharesFile()) w.links.push_back({node, {e.device, e.inode}});
    if (parent) ++parent->FItems->FFileCount;
}

const TTreeWalk::SpellingType& TTreeWalk::SpellingOf(Worker& w, std::string_view ext) {
    auto spelling = w.spellings.find(ext);
    if (spelling == w.spellings.end()) {
        // The report's own totals are read-only during the walk: a type it knows already keeps
        // its name and icon, as a look-up in the report's list would give.
        const uint32_t next = static_cast<uint32_t>(w.foldedNumbers.size());
        const uint32_t folded = w.foldedNumbers.try_emplace(UpperAscii(ext), next).first->second;
        spelling = w.spellings.emplace(ext, SpellingType{r_.NewExtInfo(ext), folded}).first;
    }
    return spelling->second;
}

inline TTreeWalk::TypeTotals& TTreeWalk::TotalsOf(Task& t, const RecentExts::Slot& met) {
    if (met.folded < t.totalsOfFolded.size()) {
        const int32_t index = t.totalsOfFolded[met.folded];
        if (index >= 0) return t.totals[static_cast<size_t>(index)];
    }
    return AddTotals(t, *met.met);
}

TTreeWalk::TypeTotals& TTreeWalk::AddTotals(Task& t, const SpellingType& met) {
    // First met in this task, under this spelling, whatever case later files use.
    if (t.totalsOfFolded.size() <= met.folded) t.totalsOfFolded.resize(met.folded + 1, -1);
    t.totalsOfFolded[met.folded] = static_cast<int32_t>(t.totals.size());
    t.events.push_back({met.type.get(), nullptr});
    return t.totals.emplace_back(TypeTotals{met.type.get(), met.type->FTypeId});
}

bool TTreeWalk::ShouldSpawn(const Task&, int depth, const std::string& path) const {
    // A subfolder becomes a task only for a thread that waits for one: each task carries its
    // own type totals and events, so handing out every folder would cost more than it spreads.
    // A thread blocked on the disk is not waiting, so a cold walk keeps every thread's reads in
    // flight just the same.
    return threads_ > 1 && depth < kMaxSpawnDepth && path.size() < kMaxSpawnPath &&
           queued_.load(std::memory_order_relaxed) < idle_.load(std::memory_order_relaxed);
}

void TTreeWalk::Spawn(Task& from, std::unique_ptr<IFolderReader> reader, TFoldInfo* node,
                      std::string path, std::vector<TFolderId> chain, int depth) {
    reader->Detach();
    auto task = std::make_unique<Task>();
    task->reader = std::move(reader);
    task->parent = node;
    task->path = std::move(path);
    task->chain = std::move(chain);
    task->depth = depth;
    from.events.push_back({nullptr, task.get()});
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(task.get());
        tasks_.push_back(std::move(task));
        ++pending_;
        queued_.fetch_add(1, std::memory_order_relaxed);
    }
    wake_.notify_one();
}

void TTreeWalk::RunTask(Task& task, Worker& w, bool onCaller) {
    // An explicit stack instead of recursion: a tree of any depth neither overflows the call
    // stack nor holds a descriptor per level (the reader releases deep ones).
    struct Frame {
        std::unique_ptr<IFolderReader> reader;
        TFoldInfo* parent;
        size_t pathSize;  // this folder's path is the first pathSize bytes of `path`
        int depth;
        bool first;
    };
    // One path for the whole stack: a folder's path is its parent's plus its name, so the
    // frames share it instead of each keeping (and allocating) its own.
    std::string path = std::move(task.path);
    // The identities of the folders down to the top frame's: the task's own chain, then one per
    // frame above the first.
    std::vector<TFolderId> chain = std::move(task.chain);
    const size_t chainBase = chain.size();
    std::vector<Frame> stack;
    // Readers must close child first (a deep child reopens its parent's descriptor), also when
    // an error unwinds the walk.
    struct PopInOrder {
        std::vector<Frame>& s;
        ~PopInOrder() {
            while (!s.empty()) s.pop_back();
        }
    } popInOrder{stack};
    stack.push_back({std::move(task.reader), task.parent, path.size(), task.depth, true});
    TScanProgress* progress = r_.FProgressLabel.get();
    const bool pump = onCaller && r_.FMessagePump;
    const bool mayAddThreads = started_.load(std::memory_order_relaxed) < threads_;
    if (mayAddThreads) w.waits = ThreadWaits();
    w.entries = 0;
    TDirEntry e;
    while (!stack.empty()) {
        if (mayAddThreads && ++w.entries == kCheckEntries) MaybeAddThread(w);
        Frame& f = stack.back();
        // A folder is sized by the thread that walks it: its reader lists it on first use, so
        // a folder handed to another thread is read from the disk there, not by its opener.
        if (f.first && f.parent) f.parent->FItems->reserve(f.reader->SizeHint());
        const bool got = f.reader->Next(e);
        if (!f.first && Stopping()) {
            stack.pop_back();  // the entry fetched now is not recorded
            continue;
        }
        f.first = false;
        if (!got) {
            stack.pop_back();
            continue;
        }
        if (!e.IsDirectory()) {
            AddFile(task, w, e, f.parent);
            if (pump) r_.FMessagePump();
            continue;
        }
        path.resize(f.pathSize);
        path.append(e.name).push_back('/');
        ++w.folders;
        w.tally.Folder();
        if (progress) progress->OfferFolder(path);
        if (r_.IsExcludedPath(path)) {
            if (pump) r_.FMessagePump();
            continue;
        }
        TFoldInfo* node = NewNode(w, f.parent, e.name, true);
        node->FTypeId = folderType_;
        CopyEntryDetails(*node, e);
        // A custom scan's totals are those of the files that passed its criteria alone.
        if (!custom_) node->FItems->SetOwnAlloc(r_.SizeOnDiskOf(e));
        chain.resize(chainBase + stack.size() - 1);
        if (JudgeFolder(e, chain, oneFileSystem_) != TFolderVerdict::Enter) {
            if (pump) r_.FMessagePump();
            continue;
        }
        std::unique_ptr<IFolderReader> child = f.reader->OpenChild(e);
        const int depth = f.depth + 1;
        if (pump) r_.FMessagePump();
        if (ShouldSpawn(task, depth, path)) {
            std::vector<TFolderId> childChain = chain;
            childChain.push_back(FolderIdOf(e));
            Spawn(task, std::move(child), node, path, std::move(childChain), depth);
        } else {
            stack.push_back({std::move(child), node, path.size(), depth, true});
            chain.push_back(FolderIdOf(e));
        }
    }
}

void TTreeWalk::WorkerLoop(Worker& w, bool onCaller) {
    for (;;) {
        Task* task = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (queue_.empty() && pending_ != 0) {
                idle_.fetch_add(1, std::memory_order_relaxed);
                wake_.wait(lock, [&] { return !queue_.empty() || pending_ == 0; });
                idle_.fetch_sub(1, std::memory_order_relaxed);
            }
            if (queue_.empty()) return;  // nothing queued and nothing running: done
            task = queue_.front();
            queue_.pop_front();
            queued_.fetch_sub(1, std::memory_order_relaxed);
        }
        try {
            RunTask(*task, w, onCaller);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            abort_ = true;
        }
        w.tally.HandOver();  // the thread may wait for its next task a while
        bool done;
        {
            std::lock_guard lock(mutex_);
            done = --pending_ == 0;
        }
        if (done) wake_.notify_all();
    }
}

void TTreeWalk::Run(std::unique_ptr<IFolderReader> reader, const std::string& path,
                    TFoldInfo* parent, std::vector<TFolderId> chain) {
    if (chain.empty()) chain.emplace_back();  // the walked folder itself, unknown
    TFoldList& target = r_.ListOf(parent);
    const size_t firstNew = target.size();
    target.reserve(firstNew + reader->SizeHint());
    auto root = std::make_unique<Task>();
    root->reader = std::move(reader);
    root->parent = parent;
    root->path = path;
    root->chain = std::move(chain);
    root->depth = 0;
    queue_.push_back(root.get());
    tasks_.push_back(std::move(root));
    pending_ = 1;
    queued_ = 1;
    for (unsigned i = 0; i < threads_; ++i)
        workers_.push_back(std::make_unique<Worker>(r_.FProgressLabel.get()));
    // One thread per processor to begin with: a warm walk gains nothing from more, a cold one
    // adds them as its threads wait (MaybeAddThread).
    const unsigned first = std::clamp(std::thread::hardware_concurrency(), 1u, threads_);
    {
        std::lock_guard lock(mutex_);
        started_ = first;
        for (unsigned i = 1; i < first; ++i)
            helpers_.emplace_back([this, i] { WorkerLoop(*workers_[i], false); });
    }
    WorkerLoop(*workers_[0], true);
    // Every task has ended, so no thread is added any more.
    for (auto& t : helpers_) t.join();
    Merge(target, firstNew);
    if (error_) std::rethrow_exception(error_);
}

void TTreeWalk::Merge(TFoldList& target, size_t firstNew) {
    // A scan's registry is made at its exact size (doubling would leave up to half of it unused
    // for as long as the report lives); later walks into the report grow it by doubling.
    auto& registry = r_.folderLists_;
    size_t lists = registry.size();
    for (const auto& w : workers_) lists += w->lists.size();
    if (lists > registry.capacity())
        registry.reserve(registry.empty() ? lists : std::max(lists, 2 * registry.capacity()));
    for (auto& w : workers_) {
        r_.arena_.Adopt(std::move(w->arena));
        registry.insert(registry.end(), w->lists.begin(), w->lists.end());
        r_.FFileCount += w->files;
        r_.FFolderCount += w->folders;
        for (const auto& [node, id] : w->links) r_.links_.Record(node, id);
    }
    // Type entries in depth-first first-met order: expand each task's events, a subfolder
    // task's events standing where that subfolder was met.
    std::vector<std::pair<Task*, size_t>> stack{{tasks_.front().get(), 0}};
    while (!stack.empty()) {
        auto& [task, i] = stack.back();
        if (i == task->events.size()) {
            stack.pop_back();
            continue;
        }
        const Event ev = task->events[i++];
        if (ev.child) {
            stack.push_back({ev.child, 0});
        } else if (!r_.FExtList.Find(ev.type->FExt)) {
            r_.FExtList.Append(std::make_unique<TExtInfo>(*ev.type));
        }
    }
    bool typesDiffer = false;
    for (auto& task : tasks_) {
        for (const TypeTotals& local : task->totals) {
            TExtInfo* global = r_.FExtList.Find(local.type->FExt);
            global->FCount += local.count;
            global->FSize += local.size;
            global->FAllocSize += local.alloc;
            typesDiffer |= global->FTypeId != local.typeId;
        }
    }
    if (typesDiffer) FixTypes(target, firstNew);
}

void TTreeWalk::FixTypes(TFoldList& target, size_t firstNew) {
    // Two threads met different letter cases of one extension first (".C" and ".c" may be
    // different types): every file takes the type of the entry that came first depth-first.
    std::vector<const TFoldInfo*> stack(target.begin() + static_cast<long>(firstNew), target.end());
    while (!stack.empty()) {
        TFoldInfo* n = const_cast<TFoldInfo*>(stack.back());
        stack.pop_back();
        if (n->IsFolder()) {
            stack.insert(stack.end(), n->FItems->begin(), n->FItems->end());
        } else if (const TExtInfo* global = r_.FExtList.Find(n->FExt())) {
            n->FTypeId = global->FTypeId;
        }
    }
}

}  // namespace fscope
