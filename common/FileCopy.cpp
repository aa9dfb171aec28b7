/*
 * Carries out ShellCopy and ShellMove through one TTransfer object per call, which walks each
 * source and gathers counts, errors and progress in its members. Run checks the destination and
 * adds up the bytes of every source tree first, so bytesTotal is known before any data moves.
 * Transfer then chooses, for each entry, between a same-device rename, a merge or replacement, and
 * a copy. CopyEntry builds each copy under a temporary sibling name and renames it over the
 * target, while folders recurse through TransferFolder and TransferChildren. For a move that had
 * to copy, MakeDurable must succeed before RemoveSource deletes the original.
 */
#include "common/FileCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Paths.h"

namespace fscope {

namespace {

// One read buffer of 1 MiB; progress is reported once per block read, so a 5 MiB file gives at
// least five callbacks.
constexpr size_t kBlockSize = 1 << 20;

// Reads errno at the moment it is called, so callers use it directly after the failing system
// call.
std::string ErrnoText() { return std::strerror(errno); }

// The names in a folder (without "." and ".."), in listing order; false when unreadable.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    // closedir runs when `dir` leaves scope, on every return path.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Appends to `names` without clearing it; an unreadable folder adds nothing.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return true;
}

// Bytes of the regular files in a tree (links not followed).
uint64_t TreeBytes(const std::string& path) {
    struct stat st;
    // A path lstat cannot read counts as 0 bytes; links, devices and FIFOs also add nothing,
    // because lstat does not follow links.
    if (::lstat(path.c_str(), &st) != 0) return 0;
    if (S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size);
    if (!S_ISDIR(st.st_mode)) return 0;
    std::vector<std::string> names;
    // The result is ignored: an unreadable folder lists nothing and adds 0. Example: a folder
    // holding files of 10 and 20 bytes and a link gives 30.
    ListFolder(path, names);
    uint64_t total = 0;
    for (const std::string& name : names) total += TreeBytes(path + "/" + name);
    return total;
}

// A new name beside `destination` for building an entry before it is renamed into place.
std::string TempSibling(const std::string& destination) {
    // The process id and a counter shared by every transfer in the process keep names distinct.
    // With pid 4242, the first two names end in -4242-0 and -4242-1. Staying in the target's
    // folder keeps the later rename on one file system.
    static std::atomic<unsigned> counter{0};
    return ParentPath(destination) + "/.fscope-part-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

// Flushes the folder `folder` itself (its entries: names just created or renamed in it).
bool SyncFolder(const std::string& folder) {
    // O_DIRECTORY makes the open fail on anything but a folder; the descriptor is closed whether
    // fsync succeeded or not.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// State of one ShellCopy or ShellMove call. callbacks_ is held by reference, so the callbacks must
// outlive the transfer; result_ and progress_ accumulate over all sources and Run returns result_.
class TTransfer {
public:
    TTransfer(const TCopyCallbacks& callbacks, bool move) : callbacks_(callbacks), move_(move) {}

    TCopyResult Run(const std::vector<std::string>& sources, const std::string& destination);

private:
    // Handles one entry whose lstat data is `st`; false when it was not fully transferred (failed,
    // skipped or cancelled).
    bool Transfer(const std::string& source, const struct stat& st, const std::string& target);
    // `merge` means `target` is already a folder whose contents are combined with the source's.
    bool TransferFolder(const std::string& source, const struct stat& st, const std::string& target,
                        bool merge);
    bool TransferChildren(const std::string& source, const std::string& target);
    bool CopyEntry(const std::string& source, const struct stat& st, const std::string& target);
    bool CopyRegular(const std::string& source, const struct stat& st, const std::string& temp);
    void ApplyMetadata(const std::string& path, const struct stat& st);
    // A move's copy of `source` at `target` is on disk with the folder holding it.
    bool MakeDurable(const std::string& source, const std::string& target);
    bool RemoveSource(const std::string& source, bool folder);
    // Asks about an existing target; true to go on and replace it.
    bool MayReplace(const std::string& source, const std::string& target);
    bool Progress(const std::string& current);
    void Error(const std::string& path, const std::string& message);
    void Notice(const std::string& path, const std::string& message);

    const TCopyCallbacks& callbacks_;
    // Selects rename-first handling and removal of each source after its copy.
    const bool move_;
    TCopyResult result_;
    TCopyProgress progress_;
};

void TTransfer::Error(const std::string& path, const std::string& message) {
    result_.errors.push_back(message);
    if (callbacks_.notice) callbacks_.notice(path, message);
}

// Unlike Error, leaves result_.errors alone, so a notice such as a recreated FIFO does not make
// Ok() false.
void TTransfer::Notice(const std::string& path, const std::string& message) {
    if (callbacks_.notice) callbacks_.notice(path, message);
}

bool TTransfer::Progress(const std::string& current) {
    // Once set, cancelled stays set: a later true from the callback does not clear it, and every
    // caller stops on false.
    progress_.current = current;
    if (callbacks_.progress && !callbacks_.progress(progress_)) result_.cancelled = true;
    return !result_.cancelled;
}

bool TTransfer::MayReplace(const std::string& source, const std::string& target) {
    // Skip adds to result_.skipped; Cancel sets cancelled, which Run and TransferChildren check
    // before the next entry.
    const TConflictAnswer answer =
        callbacks_.conflict ? callbacks_.conflict(source, target) : TConflictAnswer::Skip;
    if (answer == TConflictAnswer::Overwrite) return true;
    if (answer == TConflictAnswer::Cancel)
        result_.cancelled = true;
    else
        ++result_.skipped;
    return false;
}

TCopyResult TTransfer::Run(const std::vector<std::string>& sources,
                           const std::string& destination) {
    const std::string folder = NormalisePath(destination);
    struct stat dst;
    // stat follows links, so a link to a folder is accepted as the destination; on failure nothing
    // is transferred and the result holds this one error.
    if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
        Error(destination, "The destination folder " + destination + " does not exist.");
        return result_;
    }
    char resolved[PATH_MAX];
    // realpath resolves links so the into-itself check compares real locations; when it fails, the
    // normalised path is compared instead.
    const std::string realDestination = ::realpath(folder.c_str(), resolved) ? resolved : folder;

    std::vector<std::string> paths;
    for (const std::string& source : sources) {
        paths.push_back(NormalisePath(source));
        // All totals are summed before the first transfer, so bytesTotal does not grow during the
        // run; an unreadable source adds 0.
        progress_.bytesTotal += TreeBytes(paths.back());
    }
    for (const std::string& source : paths) {
        if (result_.cancelled) break;
        struct stat st;
        if (::lstat(source.c_str(), &st) != 0) {
            Error(source, "Cannot read " + source + ": " + ErrnoText());
            continue;
        }
        if (source == "/") {
            Error(source, "The root folder cannot be copied or moved.");
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const std::string realSource = ::realpath(source.c_str(), resolved) ? resolved : source;
            // Rejects a destination equal to the source or below it. Example: source /data/a and
            // destination /data/a/b compare their first 8 characters, "/data/a/", and are
            // rejected; /data/ab differs at the eighth character and passes.
            if (realDestination == realSource ||
                realDestination.compare(0, realSource.size() + 1, realSource + "/") == 0) {
                Error(source, "Cannot " + std::string(move_ ? "move" : "copy") + " the folder " +
                                  source + " into itself.");
                continue;
            }
        }
        // Avoids a double slash when the destination is the root: the entry x goes to /x.
        const std::string target =
            (folder == "/" ? "" : folder) + "/" + std::string(BaseName(source));
        // The return value is not needed here; every failure is already recorded in result_.
        Transfer(source, st, target);
    }
    return result_;
}

bool TTransfer::Transfer(const std::string& source, const struct stat& st,
                         const std::string& target) {
    // Reported once per entry before it is handled, with bytesDone not yet increased.
    if (!Progress(source)) return false;
    struct stat existing;
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    // Same device and inode means the target is the source itself, for example copying /a/f into
    // /a; replacing it would destroy the source.
    if (exists && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
        Error(source, source + " and " + target + " are the same.");
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        // A folder onto an existing folder merges. Onto a file or link, the user is asked, and the
        // entry is unlinked before the folder is made.
        const bool merge = exists && S_ISDIR(existing.st_mode);
        if (exists && !merge) {
            if (!MayReplace(source, target)) return false;
            if (::unlink(target.c_str()) != 0) {
                Error(target, "Cannot replace " + target + ": " + ErrnoText());
                return false;
            }
        }
        return TransferFolder(source, st, target, merge);
    }
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            Error(source, "Cannot replace the folder " + target + " with a file.");
            return false;
        }
        if (!MayReplace(source, target)) return false;
    }
    // A move first tries rename, which replaces an existing target in one step without copying;
    // only EXDEV (another file system) falls through to the copy.
    if (move_) {
        if (::rename(source.c_str(), target.c_str()) == 0) {
            ++result_.filesDone;
            if (S_ISREG(st.st_mode)) progress_.bytesDone += static_cast<uint64_t>(st.st_size);
            return true;
        }
        if (errno != EXDEV) {
            Error(source, "Cannot move " + source + ": " + ErrnoText());
            return false;
        }
    }
    if (!CopyEntry(source, st, target)) return false;
    // For a move, the source is removed only after its copy and the copy's folder are flushed.
    return !move_ || (MakeDurable(source, target) && RemoveSource(source, false));
}

bool TTransfer::TransferFolder(const std::string& source, const struct stat& st,
                               const std::string& target, bool merge) {
    // A non-merging move renames the whole tree at once. Its bytes are measured first because the
    // source path is gone afterwards, and the tree counts as one in filesDone however many files
    // it holds.
    if (move_ && !merge) {
        const uint64_t bytes = TreeBytes(source);
        if (::rename(source.c_str(), target.c_str()) == 0) {
            progress_.bytesDone += bytes;
            ++result_.filesDone;
            return true;
        }
        if (errno != EXDEV) {
            Error(source, "Cannot move " + source + ": " + ErrnoText());
            return false;
        }
    }
    // Mode 0700 while it is filled; ApplyMetadata gives it the source's mode afterwards.
    if (!merge && ::mkdir(target.c_str(), 0700) != 0) {
        Error(target, "Cannot create the folder " + target + ": " + ErrnoText());
        return false;
    }
    // In a merge, the existing folder also takes the source folder's permissions and times.
    const bool complete = TransferChildren(source, target);
    ApplyMetadata(target, st);  // after the contents, which change the folder's times
    // A skipped, failed or cancelled child makes `complete` false, so the source folder, which
    // still holds that child, is kept; rmdir only succeeds on an empty folder.
    return complete && (!move_ || (MakeDurable(source, target) && RemoveSource(source, true)));
}

bool TTransfer::TransferChildren(const std::string& source, const std::string& target) {
    std::vector<std::string> names;
    if (!ListFolder(source, names)) {
        Error(source, "Cannot read the folder " + source + ": " + ErrnoText());
        return false;
    }
    bool complete = true;
    for (const std::string& name : names) {
        if (result_.cancelled) return false;
        const std::string child = source + "/" + name;
        struct stat st;
        if (::lstat(child.c_str(), &st) != 0) {
            Error(child, "Cannot read " + child + ": " + ErrnoText());
            complete = false;
            continue;
        }
        // &= keeps the loop going after a failed child, so the remaining children are still tried.
        complete &= Transfer(child, st, target + "/" + name);
    }
    return complete && !result_.cancelled;
}

bool TTransfer::MakeDurable(const std::string& source, const std::string& target) {
    // The file's own data was flushed when it was written (CopyRegular); its name lives in
    // the folder above, which is flushed here.
    if (!SyncFolder(ParentPath(target))) {
        Error(source, "Copied, but cannot flush " + target + " to disk: " + ErrnoText());
        return false;
    }
    // Called before RemoveSource, while the source still exists.
    if (callbacks_.flushed) callbacks_.flushed(source);
    return true;
}

bool TTransfer::RemoveSource(const std::string& source, bool folder) {
    if ((folder ? ::rmdir(source.c_str()) : ::unlink(source.c_str())) == 0) return true;
    Error(source, "Copied, but cannot remove " + source + ": " + ErrnoText());
    return false;
}

// Builds the entry under a temporary name beside the target and renames it over the target.
bool TTransfer::CopyEntry(const std::string& source, const struct stat& st,
                          const std::string& target) {
    // The temporary name lies beside the target, so the final rename stays within one file system.
    const std::string temp = TempSibling(target);
    // Permission bits only (including setuid, setgid and sticky); the type bits are dropped.
    const mode_t mode = st.st_mode & 07777;
    bool made = false;
    if (S_ISREG(st.st_mode)) {
        if (!CopyRegular(source, st, temp)) return false;
        made = true;
    } else if (S_ISLNK(st.st_mode)) {
        // A link's st_size is the length of its target text. The extra byte lets a target that
        // grew since lstat be detected as n >= size instead of being cut short.
        std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) {
            Error(source, "Cannot read the link " + source + ": " + ErrnoText());
            return false;
        }
        link.resize(static_cast<size_t>(n));
        made = ::symlink(link.c_str(), temp.c_str()) == 0;
    } else if (S_ISFIFO(st.st_mode)) {
        // The FIFO is made with the source's permissions and is never opened, so no reader or
        // writer is waited on.
        made = ::mkfifo(temp.c_str(), mode) == 0;
        if (made) Notice(source, "The named pipe " + source + " was recreated, not read.");
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        // A failure here is counted as a skip with a notice, not as an error.
        made = ::mknod(temp.c_str(), st.st_mode, st.st_rdev) == 0;
        if (!made) {
            Notice(source, "The device " + source + " was skipped: " + ErrnoText());
            ++result_.skipped;
            return false;
        }
        Notice(source, "The device " + source + " was recreated, not read.");
    } else {
        // Every other type, sockets included, is left out.
        Notice(source, "The socket " + source + " was skipped.");
        ++result_.skipped;
        return false;
    }
    // Reached when symlink or mkfifo failed; errno still holds their failure.
    if (!made) {
        Error(source, "Cannot copy " + source + ": " + ErrnoText());
        return false;
    }
    // Mode and times go onto the temporary entry, so the target appears with them already in
    // place.
    ApplyMetadata(temp, st);
    // rename replaces an existing target in one step; on failure the temporary entry is removed.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Error(target, "Cannot write " + target + ": " + ErrnoText());
        ::unlink(temp.c_str());
        return false;
    }
    ++result_.filesDone;
    return true;
}

bool TTransfer::CopyRegular(const std::string& source, const struct stat& st,
                            const std::string& temp) {
    // O_NOFOLLOW and O_NONBLOCK: whatever replaced the file since it was listed (a link, a
    // FIFO) is never followed or waited on; it must still be the same regular file.
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        Error(source, "Cannot read " + source + ": " + ErrnoText());
        return false;
    }
    struct stat now;
    // Only st_ino is compared with the listing's stat, which catches a swap for another regular
    // file on the same path.
    if (::fstat(in, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino) {
        ::close(in);
        Error(source, source + " changed while it was being copied.");
        return false;
    }
    // O_EXCL fails instead of reusing an existing entry of that name; mode 0600 until
    // ApplyMetadata.
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        Error(temp, "Cannot write into " + ParentPath(temp) + ": " + ErrnoText());
        ::close(in);
        return false;
    }
    std::vector<char> buffer(kBlockSize);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // read returns 0 at end of file.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Error(source, "Cannot read " + source + ": " + ErrnoText());
            ok = false;
            break;
        }
        // write may take fewer bytes than asked; the loop writes the rest and retries on EINTR. A
        // 0 return counts as failure, so the loop cannot spin.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                Error(source, "Cannot write a copy of " + source + ": " + ErrnoText());
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
        // Bytes count only once the block is written. A cancel from Progress stops mid-file, and
        // the partial temporary file is removed below.
        progress_.bytesDone += static_cast<uint64_t>(n);
        if (!Progress(source)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // A move removes the source next: the copy's data must be on disk before that.
    if (ok && move_ && ::fsync(out) != 0) {
        Error(source, "Cannot flush a copy of " + source + " to disk: " + ErrnoText());
        ok = false;
    }
    // A close error is reported only when nothing failed before, so at most one error per file is
    // recorded.
    if (::close(out) != 0 && ok) {
        Error(source, "Cannot write a copy of " + source + ": " + ErrnoText());
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void TTransfer::ApplyMetadata(const std::string& path, const struct stat& st) {
    // The lchown result is ignored; only root tries it.
    if (::geteuid() == 0) {
        // Only root can give the copy the original's owner; a copy without it is still whole.
        const int owned = ::lchown(path.c_str(), st.st_uid, st.st_gid);
        (void)owned;
    }
    // chmod would follow a link to its target, so links keep their own mode.
    if (!S_ISLNK(st.st_mode) && ::chmod(path.c_str(), st.st_mode & 07777) != 0)
        Notice(path, "The permissions of " + path + " could not be kept: " + ErrnoText());
    // utimensat takes access time first and modification time second; AT_SYMLINK_NOFOLLOW sets a
    // link's own times.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        Notice(path, "The times of " + path + " could not be kept: " + ErrnoText());
}

}  // namespace

TCopyResult ShellCopy(const std::vector<std::string>& sources, const std::string& destination,
                      const TCopyCallbacks& callbacks) {
    // Each call gets a fresh TTransfer, so counts and the cancelled flag never carry over.
    return TTransfer(callbacks, false).Run(sources, destination);
}

TCopyResult ShellMove(const std::vector<std::string>& sources, const std::string& destination,
                      const TCopyCallbacks& callbacks) {
    return TTransfer(callbacks, true).Run(sources, destination);
}

}  // namespace fscope
