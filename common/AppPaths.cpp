/*
 * Resolves the program's folders from the environment and the running executable. XdgBaseFolder
 * and ConfigFolder read XDG variables with a HOME fallback. DataFilePath finds a shipped file
 * beside the executable, which it locates through /proc/self/exe, and then under
 * ../share/folioscope. EnsureFolder creates a folder chain one component at a time.
 */
#include "common/AppPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/PathText.h"
#include "platform/Paths.h"

namespace fscope {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string WithoutTrailingDelims(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string XdgBaseFolder(const char* variable, std::string_view homeRelative) {
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored and the HOME fallback used instead.
    if (value && value[0] == '/') return WithoutTrailingDelims(value);
    const char* home = std::getenv("HOME");
    std::string base = WithoutTrailingDelims(home && *home ? home : "/");
    // Clearing a root HOME avoids a doubled slash: HOME="/" with ".config" gives "/.config".
    if (base == "/") base.clear();
    return WithoutTrailingDelims(base + "/" + std::string(homeRelative));
}

std::string ConfigFolder() {
    const std::string base = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    // XDG_CONFIG_HOME="/" comes back as "/", and dropping it gives "/Folioscope" instead of
    // "//Folioscope".
    return (base == "/" ? "" : base) + "/Folioscope";
}

std::string ExecutableFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink does not NUL-terminate and fills the whole buffer when the path is truncated, so a
    // result of 4096 bytes or more counts as unknown.
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return "";
    path.resize(static_cast<size_t>(n));
    return ParentPath(path);
}

std::string DataFilePath(std::string_view name, const std::string& exeFolder) {
    if (exeFolder.empty()) return "";
    const std::string folder = exeFolder.back() == '/' ? exeFolder : exeFolder + "/";
    const std::string beside = folder + std::string(name);
    if (Exists(beside)) return beside;
    const std::string installed = folder + "../share/folioscope/" + std::string(name);
    if (Exists(installed)) return installed;
    return "";
}

std::string DataFilePath(std::string_view name) { return DataFilePath(name, ExecutableFolder()); }

bool EnsureFolder(const std::string& folder, std::string& error) {
    // end stops at each '/' after the first character and at the string's end. For "/a/b" the
    // prefixes tested are "/a" and then "/a/b", so the root itself is never made.
    for (size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/') continue;
        const std::string part = folder.substr(0, end);
        struct stat st;
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            error = part + " is not a folder";
            return false;
        }
        // EEXIST covers a folder created by someone else between the stat and the mkdir.
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "Cannot create the folder " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::string HomeFolder() { return PathBytes(QDir::homePath()) + "/"; }

}  // namespace fscope
