#pragma once
// A temporary folder for a test, removed with everything in it when the test ends, and small
// helpers to build fixture trees in it (names are bytes: any name the file system takes).

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fscope::test {

class TempTree {
public:
    TempTree();
    // A temporary folder inside `parent` (an existing folder ending in '/').
    explicit TempTree(const std::string& parent);
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The folder, ending in '/'.
    const std::string& Root() const { return root_; }
    std::string Path(std::string_view relative) const { return root_ + std::string(relative); }

    // Creates a file of `size` bytes (folders on the way are created); returns its full path.
    std::string File(std::string_view relative, size_t size = 0);
    // Creates a sparse file of `length` bytes (no data written), or sets an existing one to
    // that length; false when the file system takes no file that long.
    bool SparseFile(std::string_view relative, uint64_t length);
    std::string Folder(std::string_view relative);
    std::string Link(std::string_view relative, std::string_view target);
    // Sets the modification and access times (UTC seconds).
    void SetTimes(std::string_view relative, int64_t seconds);

private:
    std::string root_;
};

// A temporary tree whose file system takes sparse files of `length` bytes: the usual place,
// else tmpfs (/dev/shm), whose files may be 2^63 - 1 bytes long; null when neither does.
std::unique_ptr<TempTree> TreeTakingLength(uint64_t length);

// Removes a tree of any depth (relative to descriptors, without recursion on the call stack).
void RemoveTree(const std::string& path);

}  // namespace fscope::test
