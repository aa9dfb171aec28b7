/*
 * Lists the processes under the proc mount in numeric id order, opens each one's fd folder and
 * stats every descriptor through its link, keeping files on the given device whose link count is
 * zero. Matches are merged by inode in a map, so one entry collects every process holding that
 * file; the first descriptor seen fills its inode, size and path. Because processes are walked in
 * id order, holders are appended already sorted. Processes whose fd folder is refused are counted
 * as unreadable, and vanished ones are skipped. The merged files are returned largest first.
 */
#include "platform/OpenDeletedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/LinuxListing.h"

namespace fscope {

namespace {
// Appended by the kernel to the link text of a descriptor whose file has lost its name; it is
// stripped from the reported path.
constexpr std::string_view kDeletedSuffix = " (deleted)";

// The names of a folder open as `fd`, each a string.
std::vector<std::string> Names(int fd) {
    std::vector<char> bytes;
    ListFolderNames(fd, bytes);
    std::vector<std::string> names;
    // ListFolderNames packs names back to back, each ending in a NUL, so each step skips the name
    // just added plus its NUL: "12\0345\0" gives positions 0, 3, then 7.
    for (size_t pos = 0; pos < bytes.size(); pos += names.back().size() + 1)
        names.emplace_back(bytes.data() + pos);
    return names;
}

std::string ReadLink(int dirFd, const std::string& name) {
    char buf[4096];
    const ssize_t n = readlinkat(dirFd, name.c_str(), buf, sizeof buf);
    // readlinkat adds no NUL and returns -1 on failure; the length it returns builds the string,
    // and failure gives "".
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string ProcessName(int pidFd) {
    const int fd = openat(pidFd, "comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[64];
    const ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    // A failed read gives an empty name; comm's trailing newline is trimmed below.
    std::string name(buf, n > 0 ? static_cast<size_t>(n) : 0);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

bool IsProcessId(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

TOpenDeletedFiles FindOpenDeletedFiles(uint64_t device, const std::string& procRoot) {
    TOpenDeletedFiles result;
    const int procFd = open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return result;
    std::map<uint64_t, TOpenDeletedFile> byInode;
    std::vector<std::string> pids = Names(procFd);
    // Numeric order, not text order, where "10" would sort before "9"; this is what keeps each
    // file's holders in id order. Non-numeric entries sort as 0 and are skipped in the loop.
    std::sort(pids.begin(), pids.end(), [](const std::string& a, const std::string& b) {
        return std::atoll(a.c_str()) < std::atoll(b.c_str());
    });
    for (const std::string& pid : pids) {
        if (!IsProcessId(pid)) continue;
        const int pidFd = openat(procFd, pid.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pidFd < 0) continue;  // ended meanwhile
        const int fdDir = openat(pidFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir < 0) {
            if (errno == EACCES || errno == EPERM) ++result.unreadableProcesses;
            close(pidFd);
            continue;
        }
        std::string processName;
        for (const std::string& fd : Names(fdDir)) {
            struct stat st;
            // Following the descriptor's link reaches the open file itself, named or not.
            if (fstatat(fdDir, fd.c_str(), &st, 0) != 0) continue;
            if (st.st_dev != device || st.st_nlink != 0) continue;
            // operator[] inserts an empty entry on first sight, so empty holders marks a file not
            // yet filled in.
            TOpenDeletedFile& file = byInode[st.st_ino];
            if (file.holders.empty()) {
                file.inode = st.st_ino;
                // st_blocks counts 512-byte units whatever the file system's block size.
                file.allocatedBytes = static_cast<uint64_t>(st.st_blocks) * 512;
                file.path = ReadLink(fdDir, fd);
                if (file.path.ends_with(kDeletedSuffix))
                    file.path.resize(file.path.size() - kDeletedSuffix.size());
            }
            const pid_t id = static_cast<pid_t>(std::atoll(pid.c_str()));
            // A process holding one file through several descriptors is listed once; since
            // processes come in id order, its earlier entry can only be the last one.
            if (!file.holders.empty() && file.holders.back().pid == id) continue;
            // comm is read at most once per process, and only once it holds a matching file.
            if (processName.empty()) processName = ProcessName(pidFd);
            file.holders.push_back({id, processName});
        }
        close(fdDir);
        close(pidFd);
    }
    close(procFd);
    for (auto& [inode, file] : byInode) result.files.push_back(std::move(file));
    // Stable, so files of equal size keep the map's inode order.
    std::stable_sort(result.files.begin(), result.files.end(), [](const auto& a, const auto& b) {
        return a.allocatedBytes > b.allocatedBytes;
    });
    return result;
}

}  // namespace fscope
