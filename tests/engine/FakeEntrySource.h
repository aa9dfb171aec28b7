/*
 * Lets a test hand the scanner a tree built in memory instead of a real disk, so it can stage
 * failures a real tree cannot easily produce: folders whose listing fails, and one-entry look-ups
 * that return a chosen errno. Each FakeNode owns its children, and `Find` walks them by name below
 * `rootPath`. `OpenRoot` gives a `Reader` for a folder node. A reader's `Next` hands out children
 * in insertion order, and `OpenChild` opens whichever child `Next` handed out last. The `onNext`
 * hook runs as each entry is handed out, which lets a test act at a chosen point in the walk.
 */
#pragma once
// An in-memory entry source: a tree of fake entries the scanner walks instead of the disk, so
// failures root cannot meet (unreadable folders, look-up errors) and stop timing can be set up.

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DirEntry.h"

namespace fscope::test {

struct FakeNode {
    std::string name;
    // Nodes default to plain files. `AddFolder` and the root switch to `kAttrDirectory`.
    uint32_t attr = kAttrArchive;
    uint64_t size = 0;
    bool unreadable = false;         // a folder whose listing fails
    int statError = 0;               // errno a one-entry look-up of this node gives
    uint64_t device = 0, inode = 0;  // its identity (inode 0: not known)
    // Each node owns its children, so returned node pointers stay valid for as long as the tree
    // lives.
    std::vector<std::unique_ptr<FakeNode>> children = {};

    FakeNode* AddFile(std::string n, uint64_t s = 0) {
        auto c = std::make_unique<FakeNode>();
        c->name = std::move(n);
        c->size = s;
        children.push_back(std::move(c));
        return children.back().get();
    }
    FakeNode* AddFolder(std::string n) {
        auto c = std::make_unique<FakeNode>();
        c->name = std::move(n);
        c->attr = kAttrDirectory;
        children.push_back(std::move(c));
        return children.back().get();
    }
};

class FakeEntrySource : public IEntrySource {
public:
    // The root's name is empty; it is reached through `rootPath`, not by a name.
    FakeNode root{"", kAttrDirectory};
    std::string rootPath = "/fake/";
    // Called before every entry is handed out (after the fetch), with the entry's name.
    std::function<void(const std::string&)> onNext;

    // Returns null both for unknown paths and for paths that name a file.
    std::unique_ptr<IFolderReader> OpenRoot(const std::string& path) override {
        FakeNode* n = Find(path);
        if (!n || !(n->attr & kAttrDirectory)) return nullptr;
        return std::make_unique<Reader>(this, n);
    }
    // Returns 0 or an errno: ENOENT for an unknown path, the node's `statError` if one is set. On
    // success the name is copied into the caller's `store`, and the entry is filled from that
    // copy.
    int StatEntry(const std::string& fullPath, TDirEntry& e, std::string& store) override {
        FakeNode* n = Find(fullPath);
        if (!n) return ENOENT;
        if (n->statError) return n->statError;
        store = n->name;
        Fill(*n, store, e);
        return 0;
    }

private:
    // Clears the whole entry first, then sets the same fixed value for all three times on every
    // node.
    static void Fill(const FakeNode& n, const std::string& name, TDirEntry& e) {
        e = {};
        e.name = name;
        e.attr = n.attr;
        e.size = n.size;
        e.device = n.device;
        e.inode = n.inode;
        e.modified = e.accessed = e.created = {1600000000, 0};
    }
    // Paths outside `rootPath` fail, except the root path without its trailing slash, which names
    // the root. Empty parts, such as a trailing slash, are skipped. With duplicate child names,
    // the last child wins because the loop does not stop at the first match.
    FakeNode* Find(std::string path) {
        if (path.compare(0, rootPath.size(), rootPath) != 0) {
            if (path + "/" == rootPath) return &root;
            return nullptr;
        }
        path = path.substr(rootPath.size());
        FakeNode* n = &root;
        size_t start = 0;
        while (start < path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash - start);
            start = slash == std::string::npos ? path.size() : slash + 1;
            if (part.empty()) continue;
            FakeNode* next = nullptr;
            for (auto& c : n->children)
                if (c->name == part) next = c.get();
            if (!next) return nullptr;
            n = next;
        }
        return n;
    }
    class Reader : public IFolderReader {
    public:
        Reader(FakeEntrySource* src, FakeNode* n) : src_(src), node_(n) {}
        bool Next(TDirEntry& e) override {
            // An unreadable folder yields nothing at all, so its listing looks empty.
            if (node_->unreadable || pos_ >= node_->children.size()) return false;
            FakeNode& c = *node_->children[pos_++];
            // The hook runs after the position has advanced but before the entry is filled.
            if (src_->onNext) src_->onNext(c.name);
            Fill(c, c.name, e);
            last_ = &c;
            return true;
        }
        // Ignores its argument and opens the child `Next` handed out last. It has to be called
        // right after that child's `Next`, and never before the first one, when `last_` is still
        // null.
        std::unique_ptr<IFolderReader> OpenChild(const TDirEntry&) override {
            return std::make_unique<Reader>(src_, last_);
        }

    private:
        FakeEntrySource* src_;
        FakeNode* node_;
        FakeNode* last_ = nullptr;
        size_t pos_ = 0;
    };
};

}  // namespace fscope::test
