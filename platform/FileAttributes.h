#pragma once
// The attribute bits (DirEntry.h) of an entry, from its name, its POSIX mode and what statx
// says beyond the mode: one rule for a listing and for a report read from another program's
// export, which carries the mode alone.

#include <cstdint>
#include <string_view>

namespace fscope {

// What a listing knows beyond the mode; an export knows none of it.
struct TStatFlags {
    bool immutable = false;
    bool noDump = false;
    bool sparse = false;  // a regular file whose allocated blocks hold less than its length
    bool compressed = false;
    bool encrypted = false;
};

// Directory, link (reparse point) or other non-regular file (system); read-only without the
// owner's write permission or when immutable; hidden for a name beginning with '.'; archive
// for a regular file without the no-dump flag; normal when no other bit is set.
uint32_t AttributesOf(std::string_view name, uint32_t mode, const TStatFlags& flags = {});

}  // namespace fscope
