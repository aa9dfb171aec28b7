#pragma once
// What a report knows of entries whose contents it does not hold: a folder that could not be
// read, or an entry left out of the scan that made the report (by a pattern, as another file
// system, as a kernel pseudo file system). Kept beside the tree for the few marked nodes, as
// the hard-link record is; a node without a mark is an entry recorded in full.
//
// Owned by its report and freed with its tree; touched by the thread that owns the report.
// Disk reports (.mxf) store a mark as the Mark attribute of its entry's element, by the names
// below (engine/ReportXmlWriter.h).

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace fscope {

class TFoldInfo;

enum class TEntryMark : uint8_t {
    Unreadable,        // the entry (a folder's listing, or a file's details) could not be read
    ExcludedPattern,   // left out by a name pattern
    OtherFileSystem,   // a mount point of another file system, not entered
    KernelFileSystem,  // a kernel pseudo file system, not entered
    ExcludedOther,     // left out for a reason this program does not know
};

// A mark's name in a disk report: a stored file's word for it, so never renamed.
constexpr std::string_view EntryMarkName(TEntryMark mark) {
    switch (mark) {
        case TEntryMark::Unreadable:
            return "Unreadable";
        case TEntryMark::ExcludedPattern:
            return "ExcludedPattern";
        case TEntryMark::OtherFileSystem:
            return "OtherFileSystem";
        case TEntryMark::KernelFileSystem:
            return "KernelFileSystem";
        case TEntryMark::ExcludedOther:
            break;
    }
    return "Excluded";
}

// The mark a name stands for. A name this program does not know (a later one's) is an entry
// left out for a reason it does not know: its contents are missing all the same.
constexpr TEntryMark EntryMarkOfName(std::string_view name) {
    for (const TEntryMark mark : {TEntryMark::Unreadable, TEntryMark::ExcludedPattern,
                                  TEntryMark::OtherFileSystem, TEntryMark::KernelFileSystem})
        if (name == EntryMarkName(mark)) return mark;
    return TEntryMark::ExcludedOther;
}

class TEntryMarks {
public:
    void Set(const TFoldInfo* node, TEntryMark mark) { marks_[node] = mark; }
    // The mark of `node`, or null when it has none.
    const TEntryMark* Of(const TFoldInfo* node) const {
        const auto it = marks_.find(node);
        return it == marks_.end() ? nullptr : &it->second;
    }
    void Forget(const TFoldInfo* node) { marks_.erase(node); }
    size_t size() const { return marks_.size(); }
    bool empty() const { return marks_.empty(); }
    void Clear() { marks_.clear(); }

private:
    std::unordered_map<const TFoldInfo*, TEntryMark> marks_;
};

}  // namespace fscope
