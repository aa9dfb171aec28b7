#include "platform/WriteTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"

namespace fscope {

namespace {
constexpr int kMaxLinkHops = 40;  // as many as the kernel follows

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void Refuse(const std::string& destination, const std::string& why) {
    throw EFileWriteError("Cannot write file \"" + destination + "\": " + why);
}

// The text of the link at `path`; "" (with errno set) when it cannot be read.
std::string ReadLink(const std::string& path) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), text.data(), text.size());
        if (n <= 0) return "";
        if (static_cast<size_t>(n) < text.size()) return text.substr(0, static_cast<size_t>(n));
        text.resize(text.size() * 2);
    }
}

// Where the link at `path` points, a relative target taken from the link's folder.
std::string LinkTarget(const std::string& path) {
    const std::string target = ReadLink(path);
    if (target.empty() || target.front() == '/') return target;
    return FolderOf(path) + "/" + target;
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): a link in a sticky
// folder writable by all is followed only by the link's owner, or when the link belongs to the
// folder's owner.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    struct stat folder;
    if (stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == geteuid() || linkStat.st_uid == folder.st_uid;
}

std::string RefusedLinkMessage(const std::string& link) {
    return "the symbolic link \"" + link +
           "\" belongs to another user and lies in a shared folder (sticky, writable by all); "
           "it is not followed";
}

// The first link of the chain starting at `path` that the rule above refuses; "" when none
// (a refusal then came from a folder's permissions).
std::string RefusedLinkOf(std::string path) {
    for (int hops = 0; hops < kMaxLinkHops && !path.empty(); ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "";
        if (!MayFollow(path, st)) return path;
        path = LinkTarget(path);
    }
    return "";
}

bool IsLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}
}  // namespace

TWriteTarget::TWriteTarget(const std::string& destination) {
    const std::string loop = "its symbolic links form a loop (or a chain too long to follow)";
    std::string path = destination;
    for (int hops = 0;; ++hops) {
        // O_PATH opens nothing (no device is opened, no FIFO blocks): it only resolves.
        const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            const bool known = fstat(fd, &st) == 0;
            const int err = errno;
            std::string real = ReadLink("/proc/self/fd/" + std::to_string(fd));
            close(fd);
            if (!known) Refuse(destination, std::strerror(err));
            // Without /proc only a path that is no link names its file for sure.
            if (real.empty() && !IsLink(path)) real = path;
            if (real.empty()) Refuse(destination, "where its symbolic link leads is unknown");
            if (!S_ISREG(st.st_mode)) {
                const std::string kind = std::string(KindOf(st.st_mode)) + ", not a regular file";
                if (IsLink(destination))
                    Refuse(destination, "its symbolic link leads to \"" + real + "\", " + kind);
                Refuse(destination, "it is " + kind);
            }
            OpenFolder(destination, FolderOf(real), NameOf(real));
            struct stat now;
            if (fstatat(folder_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
                close(folder_);
                Refuse(destination, "it was moved or replaced while being opened");
            }
            return;
        }
        const int err = errno;
        if (err == ELOOP) Refuse(destination, loop);
        if (err == EACCES) {
            const std::string link = RefusedLinkOf(path);
            if (!link.empty()) Refuse(destination, RefusedLinkMessage(link));
        }
        if (err != ENOENT) Refuse(destination, std::strerror(err));
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            OpenFolder(destination, FolderOf(path), NameOf(path));  // a new file
            return;
        }
        // A link that ends nowhere: follow it one step, where the rule for shared folders
        // allows, and judge what it names afresh.
        if (hops == kMaxLinkHops) Refuse(destination, loop);
        if (!MayFollow(path, st)) Refuse(destination, RefusedLinkMessage(path));
        const std::string next = LinkTarget(path);
        if (next.empty())
            Refuse(destination,
                   "its symbolic link \"" + path + "\" cannot be read: " + std::strerror(errno));
        path = next;
    }
}

TWriteTarget::~TWriteTarget() {
    if (folder_ >= 0) close(folder_);
}

void TWriteTarget::OpenFolder(const std::string& destination, std::string folder,
                              std::string name) {
    folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        throw EFileWriteError("Cannot create file \"" + destination +
                              "\": " + std::strerror(errno));
    folderPath_ = std::move(folder);
    name_ = std::move(name);
}

}  // namespace fscope
