#pragma once
// Single-entry disk operations of the file commands: name checks, a rename that never replaces
// anything, creating a folder. Paths are bytes, built by the caller from the snapshot's nodes.

#include <string>
#include <string_view>

namespace fscope {

// Whether `name` can name an entry of a folder: not empty, not "." or "..", without '/' and NUL.
// False with the reason in `reason` (a sentence for the user).
bool CheckEntryName(std::string_view name, std::string& reason);

// Renames the entry `from` to `to` (absolute paths) and never replaces an entry at `to`:
// renameat2 with RENAME_NOREPLACE, or RenameNoReplaceFallback where the file system lacks that
// flag. False with the reason in `error`; then nothing changed.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error);

// The same without renameat2's flag: a file or link gets a hard link at `to` (which fails when
// anything is there) and loses its old name; a folder, which cannot be linked, is renamed after a
// check that nothing is at `to` (another program could still create it in between).
bool RenameNoReplaceFallback(const std::string& from, const std::string& to, std::string& error);

// Creates the folder `path` (mode 0777 minus the umask) and refuses when any entry has that
// name. False with the reason in `error`.
bool CreateFolder(const std::string& path, std::string& error);

// True when nothing is at `path` any more: lstat says "no such file" or "not a directory".
// Any other failure (permission, a name too long) does not mean the entry is gone.
bool EntryIsGone(const std::string& path);

}  // namespace fscope
