/*
 * Moves entries into the freedesktop trash and empties it. MoveToTrash picks the trash on the
 * entry's own file system: the home trash under the XDG data folder, or a ".Trash-uid" folder at
 * the top of another mount. That way the final rename stays on one device. MoveIntoTrash reserves
 * a free entry name by creating its .trashinfo record exclusively, writes the record, then renames
 * the entry into "files". EmptyTrash clears "files" and "info" of the home trash and every mounted
 * ".Trash-uid" folder without following links, collecting errors instead of stopping.
 */
#include "common/Trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/AppPaths.h"
#include "platform/Paths.h"

namespace fscope {

namespace {

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Percent-encodes a path for the Path= key (RFC 2396 escaping; '/' kept).
std::string TrashInfoPath(std::string_view path) {
    // Every byte outside letters, digits and "/-_.~!*'()" becomes %XX in uppercase hex, one escape
    // per byte of a multibyte character: "a b" becomes "a%20b".
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~!*'()", c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Creates `folder` with mode 0700 when missing; it must then be a folder, not a link.
bool EnsurePrivateFolder(const std::string& folder, std::string& error) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = Errno("Cannot create the trash folder " + folder);
        return false;
    }
    struct stat st;
    // lstat rather than stat, so a symbolic link standing where the folder should be is refused
    // rather than followed.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "The trash folder " + folder + " is not a folder.";
        return false;
    }
    return true;
}

// The mount point holding `path`: the highest ancestor on the same device.
std::string TopDirOf(const std::string& path, dev_t device) {
    std::string top = path;
    for (;;) {
        const std::string parent = ParentPath(top);
        struct stat st;
        // Climbs while the parent is on the same device, and stops when ParentPath gives the path
        // back or the parent cannot be stat'ed. With a stick mounted at /mnt/usb, /mnt/usb/docs/a
        // climbs to /mnt/usb and stops, because /mnt is on another device.
        if (parent == top || ::stat(parent.c_str(), &st) != 0 || st.st_dev != device) return top;
        top = parent;
    }
}

// The name of entry `base` inside the trash, attempt `n` (1, 2, ...): the name itself, ".n"
// added from the second attempt on. Its record is the name + ".trashinfo", which must fit the
// file system's name limit, so a longer name is cut (at a character boundary) before its
// extension; the record keeps the original path.
std::string TrashEntryName(std::string_view base, int n) {
    constexpr std::string_view kInfoExt = ".trashinfo";
    constexpr size_t kMaxName = 255 - kInfoExt.size();
    const std::string suffix = n == 1 ? "" : "." + std::to_string(n);
    if (base.size() + suffix.size() <= kMaxName) return std::string(base) + suffix;
    const size_t dot = base.rfind('.');
    // Only a dot after the first character, with at most 32 bytes from the dot on, counts as an
    // extension, so ".profile" is cut as a whole name.
    const bool hasExt = dot != std::string_view::npos && dot > 0 && base.size() - dot <= 32;
    const std::string_view ext = hasExt ? base.substr(dot) : std::string_view{};
    const std::string_view stem = base.substr(0, base.size() - ext.size());
    // The name limit is 255 - 10 = 245 bytes. For attempt 3 (suffix ".3") of a 300-byte name
    // ending in ".txt": keep = 245 - 4 - 2 = 239, so the result is 239 stem bytes + ".3" + ".txt"
    // = 245 bytes. The loop below backs off so the cut never lands inside a UTF-8 character.
    size_t keep = kMaxName - ext.size() - suffix.size();
    while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    return std::string(stem.substr(0, keep)) + suffix + std::string(ext);
}

// Moves `path` into trash folder `trash` ("files" and "info" inside), recording `infoPath`.
bool MoveIntoTrash(const std::string& path, const std::string& trash, const std::string& infoPath,
                   std::string& error) {
    if (!EnsurePrivateFolder(trash, error) || !EnsurePrivateFolder(trash + "/files", error) ||
        !EnsurePrivateFolder(trash + "/info", error))
        return false;
    const std::string base(BaseName(path));
    // Reserve a free name by creating its .trashinfo exclusively.
    for (int n = 1; n < 100000; ++n) {
        const std::string name = TrashEntryName(base, n);
        const std::string info = trash + "/info/" + name + ".trashinfo";
        // O_EXCL makes the reservation atomic: a name another process has already recorded fails
        // with EEXIST, and the next attempt is tried.
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = Errno("Cannot write " + info);
            return false;
        }
        struct stat st;
        if (::lstat((trash + "/files/" + name).c_str(), &st) == 0) {  // left over: next name
            ::close(fd);
            continue;
        }
        const std::string text = "[Trash Info]\nPath=" + TrashInfoPath(infoPath) +
                                 "\nDeletionDate=" + DeletionDate() + "\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const bool closed = ::close(fd) == 0;
        // A record that could not be fully written is removed again, freeing the reserved name.
        if (!written || !closed) {
            error = Errno("Cannot write " + info);
            ::unlink(info.c_str());
            return false;
        }
        // rename cannot cross file systems, so this relies on MoveToTrash having chosen the trash
        // on the entry's device. On failure the record is removed so it describes no missing
        // entry.
        if (::rename(path.c_str(), (trash + "/files/" + name).c_str()) != 0) {
            error = Errno("Cannot move " + path + " to the trash");
            ::unlink(info.c_str());
            return false;
        }
        return true;
    }
    error = "No free name in the trash for " + path;
    return false;
}

// Removes what is inside the folder `folder`, depth first on an explicit stack of open folders,
// each entry looked at without following links.
void RemoveContents(const std::string& folder, TEmptyTrashResult& result) {
    // O_NOFOLLOW refuses a link standing in for the folder. A missing folder, as in an unused
    // trash, is not an error.
    const int rootFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFd < 0) {
        if (errno != ENOENT) result.errors.push_back(Errno("Cannot open " + folder));
        return;
    }
    struct Level {
        DIR* dir;
        std::string path;  // for messages
        std::string name;  // its name in the folder above ("" for the top)
    };
    std::vector<Level> stack;
    if (DIR* dir = ::fdopendir(rootFd)) {
        stack.push_back({dir, folder, ""});
    } else {
        ::close(rootFd);
        result.errors.push_back(Errno("Cannot read " + folder));
    }
    while (!stack.empty()) {
        Level& level = stack.back();
        const int fd = ::dirfd(level.dir);
        // errno is cleared because readdir returns null both at the end of the folder and on an
        // error.
        errno = 0;
        const dirent* entry = ::readdir(level.dir);
        if (!entry) {
            if (errno != 0) result.errors.push_back(Errno("Cannot read " + level.path));
            // The finished level is moved out before pop_back; its name and path are still needed
            // to remove it from the folder above, and the top folder itself is kept.
            const Level done = std::move(level);
            stack.pop_back();
            ::closedir(done.dir);
            if (stack.empty()) break;
            // Removed by name, relative to the parent's open descriptor. A subfolder left
            // non-empty by an earlier failure fails here and is reported too.
            if (::unlinkat(::dirfd(stack.back().dir), done.name.c_str(), AT_REMOVEDIR) == 0)
                ++result.removed;
            else
                result.errors.push_back(Errno("Cannot remove " + done.path));
            continue;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = level.path + "/" + name;
        struct stat st;
        // fstatat without following links: a link to a folder is unlinked as a link and never
        // descended into.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            const int child =
                ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            DIR* dir = child >= 0 ? ::fdopendir(child) : nullptr;
            if (dir) {
                stack.push_back({dir, path, name});  // `level` is stale from here
                continue;
            }
            if (child >= 0) ::close(child);
            result.errors.push_back(Errno("Cannot open " + path));
            continue;
        }
        if (::unlinkat(fd, name.c_str(), 0) == 0)
            ++result.removed;
        else
            result.errors.push_back(Errno("Cannot remove " + path));
    }
}

bool IsRealFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> UserTrashFolders() {
    std::vector<std::string> folders{HomeTrashFolder()};
    const std::string own = "/.Trash-" + std::to_string(::getuid());
    if (FILE* mounts = ::setmntent("/proc/self/mounts", "r")) {
        struct mntent entry;
        char buffer[4096];
        while (::getmntent_r(mounts, &entry, buffer, sizeof buffer)) {
            const std::string top = entry.mnt_dir;
            // At the root mount point the slash is not doubled. A trash already listed, such as a
            // folder mounted twice, is added once, and only real folders, not links, count.
            const std::string trash = (top == "/" ? "" : top) + own;
            bool known = false;
            for (const std::string& f : folders) known |= f == trash;
            if (!known && IsRealFolder(trash)) folders.push_back(trash);
        }
        ::endmntent(mounts);
    }
    return folders;
}

TEmptyTrashResult EmptyTrash() {
    TEmptyTrashResult result;
    for (const std::string& trash : UserTrashFolders()) {
        if (!IsRealFolder(trash)) continue;
        RemoveContents(trash + "/files", result);
        RemoveContents(trash + "/info", result);
        // The directorysizes cache describes the entries just removed, so it goes too; a missing
        // one is fine.
        if (::unlink((trash + "/directorysizes").c_str()) != 0 && errno != ENOENT)
            result.errors.push_back(Errno("Cannot remove " + trash + "/directorysizes"));
    }
    return result;
}

std::string HomeTrashFolder() {
    const std::string base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    return (base == "/" ? "" : base) + "/Trash";
}

bool MoveToTrash(const std::string& path, std::string& error) {
    if (path.empty() || path[0] != '/') {
        error = "Not an absolute path: " + path;
        return false;
    }
    const std::string full = NormalisePath(path);
    struct stat entry;
    // lstat does not follow a final link, so a symbolic link is trashed itself rather than its
    // target.
    if (::lstat(full.c_str(), &entry) != 0) {
        error = Errno("Cannot move " + full + " to the trash");
        return false;
    }
    if (full == "/") {
        error = "The root folder cannot be moved to the trash.";
        return false;
    }
    const std::string homeTrash = HomeTrashFolder();
    const std::string dataFolder = ParentPath(homeTrash);
    // The data folder is created when missing so its device can be compared; MoveIntoTrash creates
    // the trash folders inside it later.
    if (!EnsureFolder(dataFolder, error)) return false;
    struct stat data;
    if (::stat(dataFolder.c_str(), &data) != 0) {
        error = Errno("Cannot reach " + dataFolder);
        return false;
    }
    if (data.st_dev == entry.st_dev) return MoveIntoTrash(full, homeTrash, full, error);

    // Another file system: its own trash at its top folder, the path recorded relative to it.
    const std::string top = TopDirOf(full, entry.st_dev);
    const std::string trash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(::getuid());
    // The record holds the path below the top folder: /mnt/usb/docs/a under /mnt/usb gives
    // "docs/a", and under "/" only the leading slash is dropped.
    const std::string relative = full.substr(top == "/" ? 1 : top.size() + 1);
    return MoveIntoTrash(full, trash, relative, error);
}

}  // namespace fscope
