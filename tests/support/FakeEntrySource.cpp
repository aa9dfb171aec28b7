/*
 * Serves an in-memory tree of folder and file nodes through the entry-source interface, and each
 * reader walks one node's children map in name order. Every Next passes through a gate shared
 * across threads: gateAt_, yielded_ and held_ are guarded by mutex_, and changed_ carries the
 * wake-ups. The usual order for a test is CloseGateAfter before the scan starts, WaitUntilHeld to
 * block until the scan thread is stopped, then OpenGate, or setting the flag given to OpenGateOn.
 */
#include "FakeEntrySource.h"

namespace fscope::test {

class TFakeEntrySource::TReader : public IFolderReader {
public:
    TReader(TFakeEntrySource& source, const TNode& folder)
        : source_(source), it_(folder.children.begin()), end_(folder.children.end()) {}

    // PassGate runs before the iterator advances, so a held scan has not yet yielded the entry.
    // All entries share one fixed timestamp, and folders report size 0.
    bool Next(TDirEntry& entry) override {
        if (it_ == end_) return false;
        source_.PassGate();
        current_ = it_++;
        entry = {};
        entry.name = current_->first;
        const TNode& node = *current_->second;
        entry.attr = node.folder ? kAttrDirectory : kAttrArchive;
        entry.size = node.folder ? 0 : node.size;
        entry.modified = entry.accessed = entry.created = {1700000000, 0};
        return true;
    }

    // The entry argument is ignored, and the child opened is the node that the last Next returned.
    // Opening a file node gives a reader with no entries, because its children map is empty.
    std::unique_ptr<IFolderReader> OpenChild(const TDirEntry&) override {
        return std::make_unique<TReader>(source_, *current_->second);
    }

private:
    using Iterator = std::map<std::string, std::unique_ptr<TNode>>::const_iterator;
    TFakeEntrySource& source_;
    Iterator it_, end_, current_;
};

// Splits the path on '/' and descends one part at a time. With createFolders, missing parts are
// created as folders; without it, a missing part returns nullptr. An empty path returns the root.
TFakeEntrySource::TNode* TFakeEntrySource::Walk(const std::string& relative, bool createFolders) {
    TNode* node = &root_;
    size_t start = 0;
    while (start < relative.size()) {
        const size_t slash = relative.find('/', start);
        const std::string name =
            relative.substr(start, slash == std::string::npos ? slash : slash - start);
        auto& child = node->children[name];
        if (!child) {
            if (!createFolders) return nullptr;
            child = std::make_unique<TNode>();
            child->folder = true;
        }
        node = child.get();
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

void TFakeEntrySource::AddFolder(const std::string& relative) { Walk(relative, true); }

// Descends through every part except the last. A missing folder on the way leaves the tree
// unchanged, and erasing an absent final name does nothing.
void TFakeEntrySource::Remove(const std::string& relative) {
    TNode* parent = &root_;
    size_t start = 0;
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos;
         start = slash + 1) {
        const auto found = parent->children.find(relative.substr(start, slash - start));
        if (found == parent->children.end()) return;
        parent = found->second.get();
    }
    parent->children.erase(relative.substr(start));
}

void TFakeEntrySource::AddFile(const std::string& relative, uint64_t size) {
    // Walk creates the last part as a folder, and the next lines turn that node into a file.
    TNode* node = Walk(relative, true);
    node->folder = false;
    node->size = size;
}

void TFakeEntrySource::CloseGateAfter(int count) {
    std::lock_guard lock(mutex_);
    gateAt_ = count;
}

void TFakeEntrySource::WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
}

void TFakeEntrySource::OpenGate() {
    std::lock_guard lock(mutex_);
    gateAt_ = -1;
    changed_.notify_all();
}

// openOn_ is atomic and set without the mutex, because PassGate only reads it while polling.
void TFakeEntrySource::OpenGateOn(const std::atomic<bool>* flag) { openOn_ = flag; }

int TFakeEntrySource::Yielded() const {
    std::lock_guard lock(mutex_);
    return yielded_;
}

// When the gate is closed and yielded_ has reached gateAt_, this sets held_ and wakes
// WaitUntilHeld. It then polls every 5 ms, because setting the stop flag does not notify changed_.
// Since yielded_ is counted afterward, CloseGateAfter(2) lets entries 0 and 1 through and holds
// before entry 2.
void TFakeEntrySource::PassGate() {
    std::unique_lock lock(mutex_);
    if (gateAt_ >= 0 && yielded_ >= gateAt_) {
        held_ = true;
        changed_.notify_all();
        const auto open = [this] {
            const std::atomic<bool>* flag = openOn_.load();
            return gateAt_ < 0 || (flag && flag->load());
        };
        while (!open()) changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    ++yielded_;
}

std::unique_ptr<IFolderReader> TFakeEntrySource::OpenRoot(const std::string&) {
    return std::make_unique<TReader>(*this, root_);
}

int TFakeEntrySource::StatEntry(const std::string&, TDirEntry&, std::string&) { return 2; }

}  // namespace fscope::test
