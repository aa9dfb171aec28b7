/*
 * Measures, as root, the blocks held under given folders of one file system as seen without the
 * mounts on top of it. A forked child takes a mount namespace of its own, clones the mount alone
 * as a detached read-only tree, sums each folder through it with TBlockCounter and writes one line
 * per folder to a pipe. The parent reads the pipe to its end, reaps the child and parses the
 * lines, in folder order, into allocatedBytes or error.
 */
#include "platform/CoveredSpace.h"

#include <fcntl.h>
#include <linux/mount.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/LinuxListing.h"

namespace fscope {

namespace {
// Folders deeper than this are not followed (each level holds a descriptor).
constexpr int kMaxDepth = 512;

// Sums st_blocks x 512 over entries, keeping across calls the inodes of files with several names
// so that each such file counts once.
class TBlockCounter {
public:
    // Adds what the folder open as `fd` holds; false (errno set) when a part cannot be read.
    bool AddContents(int fd, int depth) {
        // ELOOP here becomes the folder's E line.
        if (depth > kMaxDepth) {
            errno = ELOOP;
            return false;
        }
        std::vector<char> names;
        ListFolderNames(fd, names);
        bool whole = true;
        for (size_t pos = 0; pos < names.size(); pos += std::strlen(names.data() + pos) + 1) {
            const char* name = names.data() + pos;
            struct stat st;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            Add(st);
            if (!S_ISDIR(st.st_mode)) continue;
            const int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A folder that cannot be opened or fully read below marks the result partial; the
            // walk still goes on with the next name.
            if (child < 0 || !AddContents(child, depth + 1)) whole = false;
            if (child >= 0) close(child);
        }
        return whole;
    }
    void Add(const struct stat& st) {
        // Folders are left out of the inode set because their link count reflects their
        // subfolders; a file with nlink 2 met under two folders counts once, as the second insert
        // fails.
        if (st.st_nlink > 1 && !S_ISDIR(st.st_mode) && !seen_.insert(st.st_ino).second) return;
        bytes += static_cast<uint64_t>(st.st_blocks) * 512;
    }
    uint64_t bytes = 0;

private:
    std::unordered_set<uint64_t> seen_;  // hard-linked files met so far
};

// In the child: measures every folder through `treeFd` and writes one line per folder, the
// bytes or "E" and the errno.
void MeasureInChild(int treeFd, const std::vector<TCoveredFolder>& folders, int out) {
    TBlockCounter counter;
    std::string lines;
    for (const TCoveredFolder& folder : folders) {
        // The counter is shared by all folders, so each figure is how much the total grew during
        // that folder; a hard link already met in an earlier folder adds nothing here.
        const uint64_t before = counter.bytes;
        const char* path = folder.path.empty() ? "." : folder.path.c_str();
        const int fd = openat(treeFd, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        bool ok = fd >= 0 && fstat(fd, &st) == 0;
        if (ok && folder.countSelf) counter.Add(st);
        ok = ok && counter.AddContents(fd, 0);
        // Saved before close, which may change errno; it is only used when ok is false.
        const int error = errno;
        if (fd >= 0) close(fd);
        // A line is either the byte count, as 4096, or E followed by the errno, as E13.
        lines += ok ? std::to_string(counter.bytes - before) : "E" + std::to_string(error);
        lines += '\n';
    }
    for (size_t done = 0; done < lines.size();) {
        const ssize_t n = write(out, lines.data() + done, lines.size() - done);
        // After a failed write the rest is dropped; the parent then marks the folders without a
        // line as ended early.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

// A second mount of the file system at `mountPoint` alone (no mounts inside it), read-only and
// attached nowhere: it goes when its descriptor closes.
int OpenBareTree(const std::string& mountPoint) {
    // Without AT_RECURSIVE, OPEN_TREE_CLONE copies only this one mount, so folders that other
    // mounts cover show their own contents.
    const int fd = static_cast<int>(
        syscall(SYS_open_tree, AT_FDCWD, mountPoint.c_str(), OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC));
    if (fd < 0) return -1;
    struct mount_attr attr = {};
    attr.attr_set = MOUNT_ATTR_RDONLY;
    if (syscall(SYS_mount_setattr, fd, "", AT_EMPTY_PATH, &attr, sizeof attr) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
}  // namespace

bool MeasureCoveredFolders(const std::string& mountPoint, std::vector<TCoveredFolder>& folders,
                           std::string& reason) {
    if (geteuid() != 0) {
        reason = "needs root: the file system is mounted a second time to look under its mounts";
        return false;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        reason = std::string("cannot start the measuring process: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        reason = std::string("cannot start the measuring process: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeFds[0]);
        // A namespace of its own: the second mount never shows in the user's.
        if (unshare(CLONE_NEWNS) != 0) {
            // An N line means nothing was measured: the whole call fails with the errno written
            // after the N.
            dprintf(pipeFds[1], "N%d\n", errno);
            _exit(1);
        }
        const int tree = OpenBareTree(mountPoint);
        if (tree < 0) {
            dprintf(pipeFds[1], "N%d\n", errno);
            _exit(1);
        }
        MeasureInChild(tree, folders, pipeFds[1]);
        _exit(0);
    }
    // The parent drops its write end, so read returns 0 once the child has exited and its end is
    // closed.
    close(pipeFds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (text.starts_with("N")) {
        reason = std::string("cannot mount the file system a second time: ") +
                 std::strerror(std::atoi(text.c_str() + 1));
        return false;
    }
    // Lines match folders by order; a folder past the last complete line gets the early-end error
    // and no figure.
    size_t pos = 0;
    for (TCoveredFolder& folder : folders) {
        const size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            folder.error = "the measuring process ended early";
            continue;
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.starts_with("E"))
            folder.error = std::strerror(std::atoi(line.c_str() + 1));
        else
            folder.allocatedBytes = std::strtoull(line.c_str(), nullptr, 10);
    }
    return true;
}

}  // namespace fscope
