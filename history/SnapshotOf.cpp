#include "history/SnapshotOf.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "reports/FolderTotals.h"

namespace fscope {

namespace {

int64_t Whole(double bytes) { return static_cast<int64_t>(std::llround(bytes)); }

TFolderFigures FiguresOf(const TFolderTotals& totals) {
    return {Whole(totals.size), Whole(totals.alloc), totals.files, totals.folders};
}

TFolderFigures FiguresOf(const TFoldInfo& folder) {
    return {Whole(folder.FSize), Whole(folder.AllocSize()), folder.FileCount(),
            folder.FolderCount()};
}

// The largest files met so far, as a min-heap on size: the smallest of them is replaced first.
class TLargest {
public:
    void Offer(const TFoldInfo* file) {
        if (file->IsLinkRepeat()) return;
        if (heap_.size() < kLargestFilesKept) {
            heap_.push_back(file);
            std::push_heap(heap_.begin(), heap_.end(), Larger);
        } else if (heap_.front()->FSize < file->FSize) {
            std::pop_heap(heap_.begin(), heap_.end(), Larger);
            heap_.back() = file;
            std::push_heap(heap_.begin(), heap_.end(), Larger);
        }
    }
    // Largest first; equal sizes in the order the walk met them.
    std::vector<const TFoldInfo*> Sorted() {
        std::vector<const TFoldInfo*> files = std::move(heap_);
        std::sort(files.begin(), files.end(), Larger);
        return files;
    }

private:
    static bool Larger(const TFoldInfo* a, const TFoldInfo* b) { return a->FSize > b->FSize; }
    std::vector<const TFoldInfo*> heap_;
};

}  // namespace

TSnapshotRecord SnapshotOf(TFolioscope& report, std::string host, int64_t time,
                           std::string version) {
    TSnapshotRecord record;
    record.host = std::move(host);
    record.time = time;
    record.version = std::move(version);
    record.folders.push_back({report.FRootPath, FiguresOf(FolderTotals(report.FItems))});

    // Depth-first, without recursion: trees may be thousands of levels deep. Each frame holds
    // a folder's list, the next child to visit and the length of its path.
    struct Frame {
        const TFoldList* list;
        size_t next;
        size_t pathLength;
    };
    TLargest largest;
    std::string path = report.FRootPath;
    std::vector<Frame> stack{{&report.FItems, 0, path.size()}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.list->size()) {
            stack.pop_back();
            continue;
        }
        const TFoldInfo* node = (*frame.list)[frame.next++];
        if (!node->IsFolder()) {
            largest.Offer(node);
            continue;
        }
        path.resize(frame.pathLength);
        path.append(node->FName.view()).push_back('/');
        record.folders.push_back({path, FiguresOf(*node)});
        stack.push_back({node->FItems, 0, path.size()});  // `frame` is stale from here
    }
    for (const TFoldInfo* file : largest.Sorted())
        record.largestFiles.push_back(
            {report.FullPathOf(file), Whole(file->FSize), Whole(file->AllocSize())});
    return record;
}

std::string ThisHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return name;
}

}  // namespace fscope
