#pragma once
// A fixture tree shaped like a real one: the folders, names (so their lengths and letters),
// fan-out, depth, file lengths, symbolic links and hard links of a source tree, copied under
// renamed roots as often as it takes to reach a number of entries. File contents are not
// copied: every file gets its length as a sparse file, so millions of entries fit on a small
// disk and are made quickly.

#include <cstdint>
#include <string>

namespace fscope::bench {

struct TLikeStats {
    uint64_t entries = 0;  // everything below the root, the copies' roots included
    uint64_t folders = 0;
    uint64_t files = 0;  // other entries than folders and links count as empty files
    uint64_t links = 0;
    uint64_t bytes = 0;   // sum of file lengths
    uint64_t copies = 0;  // the last one may be cut short
};

// Builds under `root` copies of the tree at `source` named "<source's name>-1", "-2", ...,
// each the source's entries in depth-first order (names sorted in each folder, staying on the
// source's file system), until `entries` entries are made; the last copy stops there. Hard
// links of the source are hard links within each copy. `root` must not exist, or be the tree an
// earlier call with the same source and count made, which is then reused as it is. Throws
// std::runtime_error when the source cannot be read or the tree cannot be made.
TLikeStats MakeLikeTree(const std::string& source, const std::string& root, uint64_t entries);

// The default place of such a tree: $FSCOPE_BENCH_DIR (default /tmp/fscope-bench) +
// "/like-<source's name>-<entries>".
std::string DefaultLikePath(const std::string& source, uint64_t entries);

}  // namespace fscope::bench
