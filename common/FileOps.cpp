/*
 * Wraps single rename and mkdir calls into true or false, with a sentence for the user in the
 * string argument. RenameNoReplace tries renameat2 with RENAME_NOREPLACE and hands over to
 * RenameNoReplaceFallback when the flag or call is unsupported. Every rename failure text comes
 * from RenameError, which reads errno.
 */
#include "common/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Paths.h"

namespace fscope {

namespace {

// Must run while errno still holds the failure; EEXIST and ENOTEMPTY both read as the name being
// taken.
std::string RenameError(const std::string& from, const std::string& to) {
    if (errno == EEXIST || errno == ENOTEMPTY)
        return "Cannot rename " + from + ": \"" + std::string(BaseName(to)) + "\" exists already.";
    return "Cannot rename " + from + " to " + to + ": " + std::strerror(errno);
}

}  // namespace

bool CheckEntryName(std::string_view name, std::string& reason) {
    // Checks run in this order and the first match sets `reason`; on success `reason` is left as
    // it was.
    if (name.empty())
        reason = "A name cannot be empty.";
    else if (name == "." || name == "..")
        reason = "The names \".\" and \"..\" are reserved.";
    else if (name.find('/') != std::string_view::npos)
        reason = "A name cannot contain \"/\".";
    else if (name.find('\0') != std::string_view::npos)
        reason = "A name cannot contain a NUL character.";
    else
        return true;
    return false;
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL: the file system does not know the flag; ENOSYS: the kernel lacks the call.
    if (errno == EINVAL || errno == ENOSYS) return RenameNoReplaceFallback(from, to, error);
    error = RenameError(from, to);
    return false;
}

bool RenameNoReplaceFallback(const std::string& from, const std::string& to, std::string& error) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) {
        error = RenameError(from, to);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        // link() never replaces: it is the atomic "only if free" of file systems without the flag.
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
            error = RenameError(from, to);
            return false;
        }
        // When the old name cannot be removed, the new link is removed again, so both names do not
        // remain.
        if (::unlink(from.c_str()) != 0) {
            error = RenameError(from, to);
            ::unlink(to.c_str());
            return false;
        }
        return true;
    }
    struct stat existing;
    const bool taken = ::lstat(to.c_str(), &existing) == 0;
    // Only ENOENT means the name is free; another lstat failure is reported with its own errno,
    // and an existing entry as EEXIST.
    if (taken || errno != ENOENT) {
        if (taken) errno = EEXIST;
        error = RenameError(from, to);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = RenameError(from, to);
        return false;
    }
    return true;
}

bool CreateFolder(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // EEXIST covers an entry of any kind at `path`, not only a folder.
    error = errno == EEXIST ? "\"" + std::string(BaseName(path)) + "\" exists already."
                            : "Cannot create the folder " + path + ": " + std::strerror(errno);
    return false;
}

bool EntryIsGone(const std::string& path) {
    struct stat st;
    // ENOTDIR arises when a folder on the way to `path` is no longer a folder.
    return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace fscope
