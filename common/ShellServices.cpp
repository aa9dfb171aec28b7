/*
 * Wraps the installed IShellServices, or a fallback that refuses every request, in helpers that
 * report a failed open in a message box. The reason is worked out afterwards from the file system
 * and from whether xdg-open is on the search path.
 */
#include "common/ShellServices.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "common/Prompt.h"

namespace fscope {

namespace {

// Before the window layer installs the desktop services nothing can be opened.
class TNoShellServices : public IShellServices {
public:
    bool OpenPath(const std::string&) override { return false; }
    bool ExplorePath(const std::string&) override { return false; }
    bool OpenUrl(const std::string&) override { return false; }
};

TNoShellServices noShellServices;
IShellServices* currentServices = nullptr;

}  // namespace

std::string OpenFailureReason(const std::string& path) {
    struct stat info;
    // A missing or unreachable path reports the system's own error from stat, such as "No such
    // file or directory". An empty path skips this check.
    if (!path.empty() && stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (QStandardPaths::findExecutable("xdg-open").isEmpty())
        return "no desktop launcher (xdg-open) is installed";
    return path.empty() ? "no web browser is set up on this desktop"
                        : "no application is set up on this desktop to open it";
}

namespace {

bool SayWhenFailed(bool opened, const std::string& what, const std::string& path) {
    if (!opened) ShowMessageBox("Could not open " + what + ": " + OpenFailureReason(path) + ".");
    return opened;
}

}  // namespace

bool OpenPathOrSay(const std::string& path) {
    return SayWhenFailed(ShellServices().OpenPath(path), path, path);
}

bool ExplorePathOrSay(const std::string& folder) {
    return SayWhenFailed(ShellServices().ExplorePath(folder), folder, folder);
}

bool OpenUrlOrSay(const std::string& url) {
    // A web address has no file to check, so the empty path selects the browser wording.
    return SayWhenFailed(ShellServices().OpenUrl(url), url, "");
}

IShellServices& ShellServices() { return currentServices ? *currentServices : noShellServices; }

void SetShellServices(IShellServices* services) { currentServices = services; }

}  // namespace fscope
