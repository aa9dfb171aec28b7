#pragma once
// Moving files and folders to the desktop's trash (the freedesktop.org trash layout): the
// home trash $XDG_DATA_HOME/Trash (default ~/.local/share/Trash) for entries on the home trash's
// file system, else the trash at the top of the entry's own file system ($topdir/.Trash-$uid).
// The trash folders are created first when missing; an entry is never moved anywhere else.

#include <cstdint>
#include <string>
#include <vector>

namespace fscope {

// The home trash folder (no trailing '/'): $XDG_DATA_HOME/Trash when XDG_DATA_HOME is absolute,
// else $HOME/.local/share/Trash.
std::string HomeTrashFolder();

// Moves the file, link or folder at `path` (absolute) to the trash and writes its .trashinfo
// record. False with the reason in `error` when it cannot be done; then nothing was moved. A name
// too long for the trash's records is shortened inside the trash (its extension kept); the
// record holds the original path.
bool MoveToTrash(const std::string& path, std::string& error);

// The user's trash folders: the home trash, then the .Trash-$uid folder at the top of each mounted
// file system where one exists (a real folder, not a link).
std::vector<std::string> UserTrashFolders();

struct TEmptyTrashResult {
    int64_t removed = 0;              // entries removed (records and the contents of folders)
    std::vector<std::string> errors;  // one sentence per entry that could not be removed
};

// Empties the user's trash folders: everything in their files/ and info/ and the size cache.
// Links are never followed (a link in the trash is removed, not what it points to), folders are
// walked relative to their descriptors, and the trash folders themselves stay.
TEmptyTrashResult EmptyTrash();

}  // namespace fscope
