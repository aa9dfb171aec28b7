#pragma once
// How the lists show an entry recorded without its contents (engine/EntryMarks.h: an ncdu
// export's excluded and unreadable entries): its sizes with a word for why they hold nothing
// of what lies inside, and a hint that says it in full.

#include "engine/EntryMarks.h"

namespace fscope {

inline const char* EntryMarkSuffix(TEntryMark mark) {
    switch (mark) {
        case TEntryMark::Unreadable:
            return " (unreadable)";
        case TEntryMark::OtherFileSystem:
            return " (other file system)";
        case TEntryMark::KernelFileSystem:
            return " (kernel file system)";
        case TEntryMark::ExcludedPattern:
        case TEntryMark::ExcludedOther:
            break;
    }
    return " (excluded)";
}

inline const char* EntryMarkHint(TEntryMark mark) {
    switch (mark) {
        case TEntryMark::Unreadable:
            return "Could not be read when the report was made: what it holds is not counted";
        case TEntryMark::ExcludedPattern:
            return "Left out by a name pattern when the report was made: what it holds is not "
                   "counted";
        case TEntryMark::OtherFileSystem:
            return "Another file system mounted here, not entered: what it holds is not counted";
        case TEntryMark::KernelFileSystem:
            return "A kernel pseudo file system, not entered: what it holds is not counted";
        case TEntryMark::ExcludedOther:
            break;
    }
    return "Left out when the report was made: what it holds is not counted";
}

}  // namespace fscope
