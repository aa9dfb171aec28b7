/*
 * Maps an entry's name, POSIX mode and statx-derived flags onto the attribute bits of DirEntry.h,
 * one rule for listings and exports.
 */
#include "platform/FileAttributes.h"

#include <sys/stat.h>

#include "platform/DirEntry.h"

namespace fscope {

uint32_t AttributesOf(std::string_view name, uint32_t mode, const TStatFlags& flags) {
    uint32_t attr = 0;
    const unsigned type = mode & S_IFMT;
    if (type == S_IFDIR)
        attr |= kAttrDirectory;
    else if (type == S_IFLNK)
        attr |= kAttrReparsePoint;
    else if (type != S_IFREG)
        attr |= kAttrSystem;
    if (!(mode & S_IWUSR) || flags.immutable) attr |= kAttrReadOnly;
    if (!name.empty() && name.front() == '.') attr |= kAttrHidden;
    // Archive and sparse apply to regular files only.
    if (type == S_IFREG) {
        if (!flags.noDump) attr |= kAttrArchive;
        if (flags.sparse) attr |= kAttrSparse;
    }
    if (flags.compressed) attr |= kAttrCompressed;
    if (flags.encrypted) attr |= kAttrEncrypted;
    // For example, a writable regular file named "notes" with noDump set gets no other bit, so it
    // is marked normal.
    if (attr == 0) attr = kAttrNormal;
    return attr;
}

}  // namespace fscope
